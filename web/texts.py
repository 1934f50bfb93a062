"""The desktop's fixed dialog texts, read from its sources so that the web edition never keeps a
second copy: the glossary, the table's cells and the about box's addresses."""
import re

ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def _initialiser(source, name):
    """The text of `name`'s braced initialiser."""
    match = re.search(r"\b" + re.escape(name) + r"\s*(\{)", source)
    if match is None:
        raise ValueError(f"{name} not found")
    start = match.start(1)
    depth, i, in_string = 0, start, False
    while i < len(source):
        c = source[i]
        if in_string:
            if c == "\\":
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return source[start:i + 1]
        i += 1
    raise ValueError(f"{name}: unbalanced braces")


def _parse(text):
    """Nested braces of string literals as nested lists; adjacent literals are one string."""
    tokens = re.findall(r'"(?:\\.|[^"\\])*"|[{},]', text)
    position = 0

    def value():
        nonlocal position
        if tokens[position] == "{":
            position += 1
            items = []
            while tokens[position] != "}":
                if tokens[position] == ",":
                    position += 1
                    continue
                items.append(value())
            position += 1
            return items
        pieces = []
        while position < len(tokens) and tokens[position].startswith('"'):
            pieces.append(re.sub(r"\\(.)", lambda m: ESCAPES[m.group(1)], tokens[position][1:-1]))
            position += 1
        return "".join(pieces)

    result = value()
    # std::array's aggregate is written with an extra pair of braces.
    while isinstance(result, list) and len(result) == 1 and isinstance(result[0], list):
        result = result[0]
    return result


def _constant(source, name):
    match = re.search(r"\b" + re.escape(name) + r'\s*=\s*((?:"(?:\\.|[^"\\])*"\s*)+);', source)
    if match is None:
        raise ValueError(f"{name} not found")
    return _parse(match.group(1))


def dialog_texts(root):
    def read(path):
        with open(f"{root}/{path}", encoding="utf-8") as f:
            return f.read()

    unit4, unit6, links = read("ui/Unit4.cpp"), read("ui/Unit6.cpp"), read("ui/AboutLinks.h")
    glossary = _parse(_initialiser(unit4, "GlossaryTexts"))
    table = _parse(_initialiser(unit6, "TableCells"))
    if len(glossary) != 3 or len(table) != 7 or any(len(row) != 7 for row in table):
        raise ValueError("the glossary or the table has changed shape")
    return {
        "glossary": glossary,
        "table": table,
        "shownWebAddress": _constant(links, "ShownWebAddress"),
        "openedWebAddress": _constant(links, "OpenedWebAddress"),
        "mailAddress": _constant(links, "MailAddress"),
    }
