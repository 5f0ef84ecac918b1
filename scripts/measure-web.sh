#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the web page's figures: its engine's time to encode 1 MB against velorna-cli's on the same
# text, and the ratio; CODIFICA, DECODIFICA, undo and Svuota through the page on 1 MB and 10 MB, with
# the longest main-thread task and pause in each; the size of velorna.html. Builds what it needs as
# `make test-web` does.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory web >/dev/null
cmake -S . -B build-web-host -DVELORNA_BUILD_GUI=OFF -DVELORNA_BUILD_TESTS=OFF ${CMAKE_FLAGS:-} >/dev/null
cmake --build build-web-host -j "${JOBS:-2}" --target velorna-cli >/dev/null
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
VELORNA_WEB_BUILD=$PWD/build-web VELORNA_CLI=$PWD/build-web-host/cli/velorna-cli node tests/web/measure.mjs
