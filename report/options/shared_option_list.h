// The options tervala-report shares with the table tools, in the same form as the entries of
// report/run/option_list.h, which includes them where --help lists them; the tools read them
// through report/options/shared_options.h without the report engine.

OPTION("--efficiency", 0, "E", "", "Antenna", "the efficiency for directivity or fields", "1",
       "above 0, at most 1", "Radiation efficiency η", "(for inputs of directivity or fields)",
       "(0 &lt; η ≤ 1)", "1", "", computation, "", take_run_value)
