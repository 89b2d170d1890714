#!/usr/bin/env python3
"""Runs scripts/check_class_names on small source trees whose libraries it builds, each with one way of
defining a class twice (or none), and checks what the script reports.
  tests/scripts/check_class_names_test.py SCRIPT CXX AR
"""
import subprocess
import sys
import tempfile
from pathlib import Path

# A library's sources; each one's .cpp files are compiled into it.
ONE = "src/one"
TWO = "src/two"

# name, files (path -> text), what the script must say as it fails (None: it must pass).
CASES = [
    (
        "a class whose members are all inline, at namespace scope in the sources of two libraries",
        {
            f"{ONE}/worker.cpp": "class TWorker {\npublic:\n    int Run() { return 1; }\n};\n"
            "int RunOne() { return TWorker().Run(); }\n",
            f"{TWO}/worker.cpp": "class TWorker {\npublic:\n    int Run() { return 2; }\n};\n"
            "int RunTwo() { return TWorker().Run(); }\n",
        },
        "class TWorker is defined in",
    ),
    (
        "a struct on one line in two headers",
        {
            f"{ONE}/pair.h": "#pragma once\nstruct TPair { int a; };\n",
            f"{TWO}/pair.h": "#pragma once\nstruct TPair { int a; };\n",
        },
        "class TPair is defined in",
    ),
    (
        "a class indented inside a namespace in two headers",
        {
            f"{ONE}/thing.h": "#pragma once\nnamespace vantor {\n    class TThing {\n    public:\n"
            "        int n = 0;\n    };\n}\n",
            f"{TWO}/thing.h": "#pragma once\nnamespace vantor {\n\n    class TThing final : public TBase {\n"
            "        int m = 0;\n    };\n} // namespace vantor\n",
        },
        "class vantor::TThing is defined in",
    ),
    (
        "a class of a nested namespace in a header and in a library's source",
        {
            f"{ONE}/thing.h": "#pragma once\nnamespace vantor::test {\nstruct TThing {\n    int n;\n};\n}\n",
            f"{TWO}/thing.cpp": "namespace vantor {\nnamespace test {\n  struct TThing { int m; };\n}\n}\n"
            "int Thing() { return vantor::test::TThing { 2 }.m; }\n",
        },
        "class vantor::test::TThing is defined in",
    ),
    (
        # The symbols show it where no file read defines the class (a header outside src/).
        "a member written out of line in two libraries",
        {
            "other/helper_one.h": "struct THelper {\n    static int Value();\n};\n",
            "other/helper_two.h": "class THelper {\npublic:\n    int Other();\n};\n",
            f"{ONE}/helper.cpp": '#include "../../other/helper_one.h"\nint THelper::Value() { return 1; }\n',
            f"{TWO}/helper.cpp": '#include "../../other/helper_two.h"\nint THelper::Other() { return 2; }\n',
        },
        "class THelper is defined in libsrc_one.a, libsrc_two.a",
    ),
    (
        "a header whose braces do not balance",
        {
            f"{ONE}/shown.h": "#pragma once\n#if SHOWN\nvoid Show() {\n#else\nvoid Show(int) {\n#endif\n}\n",
        },
        "src/one/shown.h: its braces do not balance",
    ),
    (
        "names that are no second definition",
        {
            # The same name in other namespaces, in anonymous ones, inside classes and functions; a
            # declaration alone, a friend, an enum, a template's parameter, braces in texts and comments.
            f"{ONE}/item.h": "#pragma once\nclass TItem;\nnamespace one {\nstruct TItem {\n"
            "    struct TPart {};\n    friend class TOther;\n};\n}\nenum class TKindOne { A };\n"
            'template <class T> struct TBox { T value; const char* open = "{"; };\n',
            f"{TWO}/item.h": "#pragma once\nnamespace two {\n    class TItem {\n"
            "        struct TPart {};\n    };\n}\nclass TItem;\nstruct TItem* Find(struct TItem* from);\n",
            f"{ONE}/item.cpp": '#include "item.h"\nnamespace {\nclass TLocal {\n    int n = 0;\n};\n'
            "namespace inner {\nstruct TInner {};\n}\n}\n"
            "int One() { struct TCount { int n; }; return TCount { 1 }.n; }\n// class TStray {\n",
            f"{TWO}/item.cpp": '#include "item.h"\nnamespace {\nclass TLocal {\n    int m = 0;\n};\n'
            "namespace inner {\nstruct TInner {};\n}\n}\n"
            "int Two() { struct TCount { int n; }; return TCount { 2 }.n; }\n"
            '/* struct TStray { */\nconst char* Text() { return "struct TStray {"; }\n'
            "#define OPEN {\n",
        },
        None,
    ),
]


def build(root, cxx, ar):
    """Builds the libraries of the tree under root/build and lists them as the project's build does."""
    out = root / "build"
    out.mkdir()
    lines = []
    for folder in (ONE, TWO):
        sources = sorted((root / folder).glob("*"))
        objects = out / folder
        objects.mkdir(parents=True)
        compiled = [str(s) for s in sources if s.suffix == ".cpp"]
        subprocess.run([cxx, "-std=c++20", "-c", *compiled], cwd=objects, check=True)
        library = out / f"lib{folder.replace('/', '_')}.a"
        subprocess.run([ar, "qc", str(library), *map(str, objects.glob("*.o"))], check=True)
        lines.append("\t".join([str(library), str(root), *(str(s.relative_to(root)) for s in sources)]))
    (out / "checked_libraries.txt").write_text("\n".join(lines) + "\n")
    return out


def main(script, cxx, ar):
    faults = 0
    for name, files, wanted in CASES:
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for path, text in files.items():
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).write_text(text)
            # A tree whose every header compiles on its own; the test compiles only the sources.
            for library in (ONE, TWO):
                (root / library).mkdir(parents=True, exist_ok=True)
                (root / library / "anchor.cpp").write_text(f"int Anchor{library[-3:]}() {{ return 0; }}\n")
            run = subprocess.run(
                [script, "--root", str(root), str(build(root, cxx, ar))], capture_output=True, text=True
            )
            said = run.stdout + run.stderr
            if wanted is None:
                good = run.returncode == 0
            else:
                good = run.returncode == 1 and wanted in said
            print(("ok   " if good else "FAIL ") + name)
            if not good:
                wanted_exit = 0 if wanted is None else 1
                print(f"exit {run.returncode}, wanted {wanted_exit} saying {wanted!r}:\n{said}")
                faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
