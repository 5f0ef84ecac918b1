#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Puts the page together from its parts: the engine (app/ compiled to WebAssembly: its loader script
and its bytes, both inline), the page's script (its ES modules bundled into one classic script, since
a page opened from disk may load no module file) and style. Writes velorna.html, one file that works opened from disk, and
site/, the same page with a web app manifest, the icon and a service worker that caches exactly
these files. Each inline script and style is allowed by its hash in the page's Content-Security-
Policy, which lets the page load nothing from anywhere and send nothing anywhere."""

import argparse
import base64
import hashlib
import json
import pathlib
import re

SITE_FILES = ['index.html', 'manifest.webmanifest', 'icon.svg']


def digest(text: str) -> str:
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def policy(scripts, style, site: bool) -> str:
    directives = [
        "default-src 'none'",
        # WebAssembly compiles under 'wasm-unsafe-eval'; no other evaluation of text as code.
        "script-src " + ' '.join(digest(s) for s in scripts) + " 'wasm-unsafe-eval'",
        "style-src " + digest(style),
        "img-src 'self' data:",
        "connect-src 'none'",
        "base-uri 'none'",
        "form-action 'none'",
    ]
    # The commands' worker runs the page's own engine script, handed over as a blob.
    directives.append("worker-src blob:" + (" 'self'" if site else ''))
    if site:
        directives.append("manifest-src 'self'")
    return '; '.join(directives)


def inline_safe(name: str, text: str) -> str:
    if '</script' in text.lower() or '</style' in text.lower():
        raise SystemExit(f'assemble_page: {name} holds a closing tag and cannot be inlined')
    return text


# The module syntax the page's sources use, and all that the bundler understands: named imports
# from a sibling file, and `export` before a function, const or class.
IMPORT = re.compile(r"^import\s*\{([^}]*)\}\s*from\s*'\./([\w.]+)';\n", re.M)
EXPORT = re.compile(r'^export\s+(?:async\s+)?(?:function\*?|const|class)\s+([\w$]+)', re.M)
BINDING = re.compile(r'^([\w$]+)(?:\s+as\s+([\w$]+))?$')


def bundle(folder: pathlib.Path, entry: str) -> str:
    """The modules reachable from `entry`, each in a function of its own run once in the order of
    their imports, as one classic script: a module's exports are the object its function returns."""
    order, visiting = [], set()
    bodies = {}

    def visit(name: str) -> None:
        if name in bodies:
            return
        if name in visiting:
            raise SystemExit(f'assemble_page: {name} is imported in a cycle')
        visiting.add(name)
        source = (folder / name).read_text(encoding='utf-8')
        imports = []
        for match in IMPORT.finditer(source):
            visit(match.group(2))
            names = []
            for item in (part.strip() for part in match.group(1).split(',')):
                if not item:
                    continue
                binding = BINDING.match(item)
                if not binding:
                    raise SystemExit(f'assemble_page: {name} imports {item!r}')
                names.append(binding.group(1) + (': ' + binding.group(2) if binding.group(2) else ''))
            imports.append(f'const {{ {", ".join(names)} }} = {module_variable(match.group(2))};\n')
        body = IMPORT.sub('', source)
        exported = EXPORT.findall(body)
        body = EXPORT.sub(lambda m: m.group(0)[len('export '):].lstrip(), body)
        if re.search(r'^\s*(import|export)\b', body, re.M):
            raise SystemExit(f'assemble_page: {name} uses module syntax the bundler does not take')
        bodies[name] = (f'const {module_variable(name)} = (() => {{\n' + ''.join(imports) + body +
                        f'return {{ {", ".join(exported)} }};\n}})();\n')
        visiting.discard(name)
        order.append(name)

    visit(entry)
    return "'use strict';\n(() => {\n" + ''.join(bodies[name] for name in order) + '})();\n'


def module_variable(name: str) -> str:
    return 'module_' + re.sub(r'\W', '_', name)


def page(template: str, style: str, script: str, engine: str, engine_binary: str, icon: str,
         site: bool) -> str:
    if site:
        links = ('<link rel="manifest" href="manifest.webmanifest">\n'
                 '<link rel="icon" href="icon.svg" type="image/svg+xml">')
        attributes = ' data-service-worker="sw.js"'
    else:
        icon_data = base64.b64encode(icon.encode()).decode()
        links = f'<link rel="icon" href="data:image/svg+xml;base64,{icon_data}">'
        attributes = ''
    fills = {
        '{{POLICY}}': policy([engine, script], style, site),
        '{{HTML_ATTRIBUTES}}': attributes,
        '{{HEAD_LINKS}}': links,
        '{{STYLE}}': style,
        '{{ENGINE}}': engine,
        '{{ENGINE_BINARY}}': engine_binary,
        '{{SCRIPT}}': script,
    }
    # One pass, so that nothing a part holds is taken for a placeholder.
    result, rest = [], template
    while '{{' in rest:
        before, _, after = rest.partition('{{')
        name, _, rest = after.partition('}}')
        result += [before, fills['{{' + name + '}}']]
    return ''.join(result) + rest


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument('--sources', type=pathlib.Path, required=True)
    parser.add_argument('--icon', type=pathlib.Path, required=True)
    parser.add_argument('--engine', type=pathlib.Path, required=True)
    parser.add_argument('--engine-binary', type=pathlib.Path, required=True)
    parser.add_argument('--page', type=pathlib.Path, required=True)
    parser.add_argument('--site', type=pathlib.Path, required=True)
    arguments = parser.parse_args()

    read = lambda path: path.read_text(encoding='utf-8')
    template = read(arguments.sources / 'page.html')
    style = inline_safe('page.css', read(arguments.sources / 'page.css'))
    script = inline_safe('the page\'s script', bundle(arguments.sources / 'page', 'main.mjs'))
    engine = inline_safe('the engine', read(arguments.engine))
    # Base64 is inert in a data block: the page decodes it and hands the bytes to the loader.
    engine_binary = base64.b64encode(arguments.engine_binary.read_bytes()).decode()
    icon = read(arguments.icon)

    arguments.page.write_text(page(template, style, script, engine, engine_binary, icon, site=False),
                              encoding='utf-8')

    site = arguments.site
    site.mkdir(parents=True, exist_ok=True)
    index = page(template, style, script, engine, engine_binary, icon, site=True)
    (site / 'index.html').write_text(index, encoding='utf-8')
    (site / 'icon.svg').write_text(icon, encoding='utf-8')
    manifest = read(arguments.sources / 'manifest.webmanifest')
    (site / 'manifest.webmanifest').write_text(manifest, encoding='utf-8')
    # The cache's name follows the files' contents, so that a new page replaces the old one.
    version = hashlib.sha256((index + manifest + icon).encode()).hexdigest()[:16]
    worker = read(arguments.sources / 'service_worker.js')
    worker = worker.replace('{{CACHE_NAME}}', 'velorna-' + version)
    worker = worker.replace('{{FILES}}', json.dumps(['./'] + SITE_FILES))
    (site / 'sw.js').write_text(worker, encoding='utf-8')


if __name__ == '__main__':
    main()
