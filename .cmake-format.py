# cmake-format (Debian's cmake-format package): how `make format` lays out the CMake files.
# The same width and indent as the C++ (.clang-format); comments are left as written.
with section("parse"):
    # The project's own functions, so that their keywords are laid out like CMake's.
    additional_commands = {
        "durvo_include_root": {"pargs": 3},
        "durvo_test": {
            "pargs": 1,
            "flags": ["RUNS_PROGRAM"],
            "kwargs": {"LIBS": "+"},
        },
    }

with section("format"):
    line_width = 100
    tab_size = 2
    # A call that fits on one line stays on one line.
    max_subgroups_hwrap = 4

with section("markup"):
    # Comments are prose and keep their own line breaks.
    enable_markup = False
