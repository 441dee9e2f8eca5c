#!/usr/bin/env python3
"""Checks the project's Markdown files.

check_docs.py links [ROOT]
    Every relative link in every tracked Markdown file points at a file or a
    folder that exists, and a link with a #fragment into a Markdown file at a
    heading that file has, by GitHub's rules for heading anchors.

check_docs.py commands [ROOT]
    Every command of a fenced sh block in README.md is one that .ci/run runs,
    so that a newcomer's commands are known to work. A command that starts
    with sudo is the one exception: it changes the machine (its packages, its
    architectures) or installs on another one, which CI does in its own words
    (ensure, ensure_packages, add_architecture, the package checks) as root.

ROOT is the source tree, by default the one this script is in. Each problem
is printed as FILE:LINE: message, and the exit status is 1 when there is one.
"""

import os
import re
import subprocess
import sys
import urllib.parse

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})\s*([^`\s]*)")
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})(?:\s+(.*?))?(?:\s+#+)?\s*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
INLINE_LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)")
HTML_ANCHOR = re.compile(r"<a\s[^>]*\b(?:name|id)=\"([^\"]+)\"", re.IGNORECASE)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
LINE_ANCHOR = re.compile(r"^L\d+(?:-L\d+)?$")


def markdown_files(root):
    """The tracked Markdown files, or, outside a git checkout, those found
    outside build folders."""
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", "*.md"],
                                check=True, capture_output=True, text=True).stdout
        return sorted(name for name in listed.split("\0") if name)
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder, subfolders, files in os.walk(root):
            subfolders[:] = [s for s in subfolders
                             if not s.startswith(".") and s not in ("build", "node_modules", "target")]
            found += [os.path.relpath(os.path.join(folder, f), root) for f in files if f.endswith(".md")]
        return sorted(found)


def text_lines(path):
    """(line number, line, inside a fence) for each line of a Markdown file,
    and the fences' info strings with their first line numbers."""
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    fence = None
    for number, line in enumerate(lines, 1):
        opening = FENCE.match(line)
        if fence is None and opening:
            fence = opening.group(1)
            yield number, line, ("open", opening.group(2))
        elif fence is not None and opening and opening.group(1)[0] == fence[0] \
                and len(opening.group(1)) >= len(fence) and not opening.group(2):
            fence = None
            yield number, line, ("close", None)
        else:
            yield number, line, ("code" if fence is not None else None, None)


def heading_slug(text):
    """GitHub's anchor for a heading's text: the text as shown, lower case,
    with everything but letters, digits, '_', '-' and spaces removed, and
    each space a '-'."""
    text = CODE_SPAN.sub(lambda m: m.group(2), text)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in "_- ")
    return text.replace(" ", "-")


def anchors(path):
    """Every anchor a Markdown file has: its headings' (numbered -1, -2, ...
    when repeated, as GitHub does) and those of HTML anchors."""
    found = set()
    seen = {}
    previous = None
    for _, line, (fence, _) in text_lines(path):
        heading = None
        if fence is None:
            atx = ATX_HEADING.match(line)
            if atx:
                heading = atx.group(2) or ""
            elif previous and previous.strip() and SETEXT_UNDERLINE.match(line) \
                    and not ATX_HEADING.match(previous):
                heading = previous
            found.update(HTML_ANCHOR.findall(line))
        if heading is not None:
            slug = heading_slug(heading)
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            found.add(slug if count == 0 else f"{slug}-{count}")
        previous = line if fence is None else None
    return found


def check_links(root):
    problems = []
    anchor_cache = {}
    for name in markdown_files(root):
        path = os.path.join(root, name)
        for number, line, (fence, _) in text_lines(path):
            if fence is not None:
                continue
            prose = CODE_SPAN.sub("", line)
            targets = INLINE_LINK.findall(prose)
            definition = REFERENCE_DEFINITION.match(prose)
            if definition:
                targets.append(definition.group(1))
            for target in targets:
                problem = link_problem(root, path, target, anchor_cache)
                if problem:
                    problems.append(f"{name}:{number}: {target}: {problem}")
    return problems


def link_problem(root, path, target, anchor_cache):
    """What is wrong with a link from the file at path, or None."""
    if not target or SCHEME.match(target):
        return None
    address, _, fragment = target.partition("#")
    address = urllib.parse.unquote(address)
    if not address:
        pointed = path
    elif address.startswith("/"):
        pointed = os.path.join(root, address.lstrip("/"))
    else:
        pointed = os.path.join(os.path.dirname(path), address)
    pointed = os.path.normpath(pointed)
    if os.path.relpath(pointed, root).startswith(".."):
        return "points outside the source tree"
    if not os.path.exists(pointed):
        return "no such file"
    if not fragment:
        return None
    if not pointed.endswith(".md"):
        return None if LINE_ANCHOR.match(fragment) else "a fragment into a file that has no headings"
    if pointed not in anchor_cache:
        anchor_cache[pointed] = anchors(pointed)
    if urllib.parse.unquote(fragment) not in anchor_cache[pointed]:
        return "no such heading"
    return None


def shell_commands(lines):
    """(line number, command) for each command of the given shell lines: a
    line ending in a backslash, '&&' or '|' goes on on the next line,
    comments are dropped, and '&&' separates commands."""
    commands = []
    pending, first = "", None
    for number, line in lines:
        line = re.sub(r"(^|\s)#.*$", "", line).rstrip()
        if first is None:
            first = number
        if line.endswith("\\"):
            pending += line[:-1] + " "
            continue
        pending += line
        if pending.rstrip().endswith(("&&", "|")):
            pending += " "
            continue
        for command in pending.split("&&"):
            command = " ".join(command.split())
            if command:
                commands.append((first, command))
        pending, first = "", None
    return commands


def check_commands(root):
    with open(os.path.join(root, ".ci", "run"), encoding="utf-8") as script:
        ci_lines = list(enumerate(script.read().split("\n"), 1))
    ci = set()
    for _, command in shell_commands(ci_lines):
        # workflow PRESET is .ci/run's cmake --workflow --preset PRESET.
        ci.add(re.sub(r"^workflow (\S+)$", r"cmake --workflow --preset \1", command))
    problems = []
    readme = os.path.join(root, "README.md")
    block, language = [], None
    for number, line, (fence, info) in text_lines(readme):
        if fence == "open":
            block, language = [], info
        elif fence == "code":
            block.append((number, line))
        elif fence == "close" and language in ("sh", "bash", "shell"):
            for first, command in shell_commands(block):
                if not command.startswith("sudo ") and command not in ci:
                    problems.append(f"README.md:{first}: {command}: .ci/run does not run it")
    return problems


def main(arguments):
    if len(arguments) not in (1, 2) or arguments[0] not in ("links", "commands"):
        print(f"usage: {sys.argv[0]} links|commands [ROOT]", file=sys.stderr)
        return 2
    root = arguments[1] if len(arguments) == 2 else \
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    root = os.path.abspath(root)
    problems = check_links(root) if arguments[0] == "links" else check_commands(root)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{arguments[0]}: no problem")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
