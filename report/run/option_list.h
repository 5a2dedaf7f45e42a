// The options of tervala-report, one entry each, in the order --help lists them. Included by
// report/run/option_table.cpp (which makes the table of them) and read by tools/option_pages.py
// (which makes the man page's OPTIONS and the page's fields of them), so every argument is a
// string literal, a character, a kind or a reader's name, one entry per OPTION( ... ).
//
// OPTION(long name, short name (0: none), value name ("": a flag), unit, group, help line,
//        default, range, page label ("": not on the page), page aside, page unit, page default,
//        page choices ("value=label|..."; "file": a file), kind, excluded options, reader)
// The page's texts are HTML; the others plain text.

OPTION("--sky", 0, "K", "K", "Noise sphere", "the sky temperature in kelvin", "", "0 to 9999999",
       "Sky temperature T<sub>sky</sub>", "", "K", "", "", computation, "", take_sky)
OPTION("--sky-table", 0, "FILE", "", "Noise sphere",
       "the sky temperature by elevation, from a file", "", "", "or a sky table by elevation", "",
       "", "", "file", computation, "--sky", take_sky_table)
OPTION("--sky-model", 0, "MODEL", "", "Noise sphere",
       "the sky at the table's frequency: itu or itu-annex2", "", "itu or itu-annex2",
       "or the sky from a model", "", "", "",
       "=none: T_sky or a sky table|itu=ITU-R: galactic and cosmic noise line by line through a "
       "layered, refracting atmosphere, at the frequency|itu-annex2=ITU-R P.676 Annex 2: the "
       "approximate gases at sea level, up to 350 GHz",
       computation, "--sky --sky-table", take_run_value)
OPTION("--water-vapour", 0, "G_M3", "g/m^3", "Noise sphere",
       "sea-level water vapour for the sky model", "7.5", "0 to 50",
       "Sea-level water vapour density", "(for the ITU-R sky)", "g/m³", "7.5", "", computation, "",
       take_run_value)
OPTION("--earth", 0, "K", "K", "Noise sphere", "the earth temperature in kelvin", "",
       "0 to 9999999", "Earth temperature T<sub>earth</sub>", "", "K", "", "", computation, "",
       take_earth)
// The line-by-line sky's conditions: each is refused without --sky-model itu.
OPTION("--atmosphere", 0, "NAME", "", "ITU-R sky", "the P.835 reference atmosphere for itu",
       "global",
       "global, low-latitude, mid-latitude-summer, mid-latitude-winter, high-latitude-summer, "
       "high-latitude-winter or none",
       "Reference atmosphere", "(ITU-R P.835)", "", "",
       "=global|low-latitude=low latitude|mid-latitude-summer=mid latitude, summer|"
       "mid-latitude-winter=mid latitude, winter|high-latitude-summer=high latitude, summer|"
       "high-latitude-winter=high latitude, winter|none=none: no air, only the background",
       computation, "", take_run_value)
OPTION("--site-height", 0, "M", "m", "ITU-R sky", "the site's height above sea level", "0",
       "-500 to 9000", "Site height", "(above sea level)", "m", "0", "", computation, "",
       take_run_value)
OPTION("--surface-temperature", 0, "K", "K", "ITU-R sky", "the air temperature at the site", "",
       "180 to 340", "Air temperature at the site", "(instead of the atmosphere’s)", "K", "", "",
       computation, "", take_run_value)
OPTION("--surface-pressure", 0, "HPA", "hPa", "ITU-R sky", "the air pressure at the site", "",
       "300 to 1100", "Air pressure at the site", "(instead of the atmosphere’s)", "hPa", "", "",
       computation, "", take_run_value)
OPTION("--galactic-temp", 0, "K", "K", "ITU-R sky", "the galactic noise instead of ITU-R P.372's",
       "", "0 to 100000000", "Galactic noise temperature", "(instead of ITU-R P.372’s)", "K", "",
       "", computation, "", take_run_value)
OPTION("--galactic-reference-mhz", 0, "F", "MHz", "ITU-R sky",
       "--galactic-temp's frequency: scaled as (f/F)^beta", "", "1 to 10000000",
       "Frequency of that galactic noise", "(scaled as (f/F)<sup>β</sup>)", "MHz", "", "",
       computation, "", take_run_value)
OPTION("--spectral-index", 0, "BETA", "", "ITU-R sky", "beta of that scaling", "-2.55", "-10 to 0",
       "Spectral index β", "", "", "-2.55", "", computation, "", take_run_value)
OPTION("--rain-rate", 0, "MM_H", "mm/h", "ITU-R sky", "R_0.01 for itu: adds rows under rain", "",
       "0 to 300", "Rain rate R<sub>0.01</sub>", "(adds the rows under rain)", "mm/h", "", "",
       computation, "", take_run_value)
OPTION("--rain-polarisation", 0, "POL", "", "ITU-R sky",
       "the rain's polarisation: circular, horizontal, vertical or TAU_DEG", "circular",
       "circular, horizontal, vertical or -90 to 90 degrees", "Rain polarisation",
       "(circular, horizontal, vertical or the tilt τ in degrees)", "", "circular", "", computation,
       "", take_run_value)
OPTION("--rain-height", 0, "KM", "km", "ITU-R sky", "the rain height h_R above sea level", "",
       "0 to 10", "Rain height h<sub>R</sub>", "(above sea level; else ITU-R P.839’s)", "km", "",
       "", computation, "", take_run_value)
OPTION("--cloud-liquid", 0, "KG_M2", "kg/m^2", "ITU-R sky",
       "the cloud's liquid water for itu: adds rows", "", "0 to 10", "Cloud liquid water",
       "(adds the rows under cloud)", "kg/m²", "", "", computation, "", take_run_value)
OPTION("--frequency", 0, "MHZ", "MHz", "Antenna", "the frequency for the sky model, A_e and SEFD",
       "", "0.001 to 10000000", "Frequency",
       "(instead of the file’s; for the sky model, A<sub>e</sub> and SEFD)", "MHz", "", "",
       computation, "", take_run_value)
OPTION("--efficiency", 0, "E", "", "Antenna", "the efficiency for directivity or fields", "1",
       "above 0, at most 1", "Radiation efficiency η", "(for inputs of directivity or fields)",
       "(0 &lt; η ≤ 1)", "1", "", computation, "", take_run_value)
OPTION("--loss-temp", 0, "K", "K", "Antenna", "the physical temperature of the antenna's own loss",
       "290", "0 to 9999999", "Physical temperature of the antenna’s own loss", "", "K", "290", "",
       computation, "", take_run_value)
OPTION("--tilt", 0, "RULE", "", "Tilt and integration", "the tilt rule: stepped or rotated",
       "stepped", "stepped or rotated", "Sky/earth boundary tilted by α", "", "", "",
       "=stepped: lowered by α facing azimuth 0, raised elsewhere (the calculator’s)|rotated="
       "rotated: the horizon turned by α about the 90°/270° axis",
       computation, "", take_run_value)
OPTION("--boresight-azimuth", 0, "DEG", "deg", "Tilt and integration",
       "the azimuth (or max) that rises with the tilt", "", "0 to 360, or max",
       "Azimuth that rises with the tilt", "", "° or max", "none", "", computation, "",
       take_run_value)
OPTION("--integration", 0, "RULE", "", "Tilt and integration",
       "the integration: classic or accurate", "classic", "classic or accurate",
       "Integration over θ", "", "", "",
       "=the calculator’s (classic), accurate with the rotated tilt|classic=classic: trapezoids on "
       "a 1° grid, the calculator’s|accurate=accurate: a cubic between rows, pole caps included",
       computation, "", take_run_value)
OPTION("--feed-loss", 0, "DB", "dB", "Receiving system",
       "a loss before the LNA, first in the chain", "", "0 to 100", "Feed loss before the LNA", "",
       "dB", "", "", computation, "", take_run_value)
OPTION("--feed-temp", 0, "K", "K", "Receiving system", "the feed loss's physical temperature",
       "290", "0 to 9999999", "Feed loss physical temperature", "", "K", "290", "", computation, "",
       take_run_value)
OPTION("--lna-nf", 0, "DB", "dB", "Receiving system", "the LNA's noise figure, with --lna-gain", "",
       "0 to 50", "LNA noise figure", "", "dB", "", "", computation, "", take_run_value)
OPTION("--lna-gain", 0, "DB", "dB", "Receiving system", "the LNA's gain, with --lna-nf", "",
       "0 to 100", "LNA gain", "", "dB", "", "", computation, "", take_run_value)
OPTION("--line-loss", 0, "DB", "dB", "Receiving system", "the feed line after the LNA", "",
       "0 to 100", "Feed line loss", "", "dB", "", "", computation, "", take_run_value)
OPTION("--line-temp", 0, "K", "K", "Receiving system", "the feed line's physical temperature",
       "290", "0 to 9999999", "Feed line physical temperature", "", "K", "290", "", computation, "",
       take_run_value)
OPTION("--rx-nf", 0, "DB", "dB", "Receiving system",
       "the receiver's noise figure at the end of the line", "", "0 to 50", "Receiver noise figure",
       "", "dB", "", "", computation, "", take_run_value)
OPTION("--csv", 0, "", "", "Output", "CSV instead of text", "", "", "", "", "", "", "", output, "",
       take_csv)
OPTION("--json", 0, "", "", "Output", "JSON instead of text", "", "", "", "", "", "", "", output,
       "--csv", take_json)
OPTION("--plot", 0, "FILE.svg", "", "Output", "also plot G/T and T_total and the principal cuts",
       "", "", "", "", "", "", "", output, "", take_plot)
OPTION("--html", 0, "FILE.html", "", "Output", "also write one page with the results and plots", "",
       "", "", "", "", "", "", output, "", take_html)
OPTION("--jobs", 'j', "N", "", "Run", "tables computed at once", "the cores", "1 to 1024", "", "",
       "", "", "", run, "", take_jobs)
OPTION("--help", 'h', "", "", "Run", "display this help and exit", "", "", "", "", "", "", "", run,
       "", take_help)
OPTION("--version", 0, "", "", "Run", "output version information and exit", "", "", "", "", "", "",
       "", run, "", take_version)
