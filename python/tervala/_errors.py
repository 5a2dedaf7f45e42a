"""The package's two exceptions, raised by the compiled engine as well as by the Python layer."""
import re


class InputError(ValueError):
    """An input the engine refuses, with the message, the exit code tervala-report gives it
    (3 cannot be read, 4 malformed, 5 a grid it may not have) and the line at fault in the
    file (None when the message names none)."""

    def __init__(self, message, exit_code, line=None):
        super().__init__(message)
        self.message = message
        self.exit_code = exit_code
        if line is None:
            found = re.search(r"(?<!at )\bline (\d+)", message)
            line = int(found.group(1)) if found else None
        self.line = line


class OptionError(ValueError):
    """An argument or option refused: the message names the argument, the value and the rule,
    in the report's own words for the report's options."""

    def __init__(self, message, option=None, value=None):
        super().__init__(message)
        self.message = message
        self.option = option
        self.value = value
