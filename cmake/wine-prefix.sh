# The Wine prefix that the Windows programs and their tests run in, set up in
# one place. Source it: it tells Wine not to look for Mono or Gecko (there is
# no network), not to mirror the prefix's Start menu and file types into the
# desktop's menus (winemenubuilder, which writes into the user's own home,
# outside the prefix, and runs on after the program that made a shortcut),
# and to stay quiet, and defines makeWinePrefix.

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

# makeWinePrefix FOLDER: a fresh Wine prefix in FOLDER, exported as
# WINEPREFIX, with the program's design font, Wine drawing the windows'
# frames itself (so that an X window is the whole outer frame), and "." as
# the decimal separator.
makeWinePrefix() {
  export WINEPREFIX=$1
  wineboot -i || return 1
  # Debian's Wine keeps its own fonts (MS Sans Serif among them) outside the
  # prefix.
  if [[ -d /usr/share/wine/fonts ]]; then
    ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f &&
    wine reg add 'HKCU\Control Panel\International' /v sDecimal /d . /f
}

# keepWineServer: a Wine server for WINEPREFIX that stays until wineserver -k.
# Wine's own server ends as soon as the prefix's last program does; tests that
# share a prefix would then start and stop it under one another, each start
# loading the registry and each stop writing it back.
# Wine's services start with the first program and stay as long as the
# server: started here, with nowhere to write, they hold no test's output open
# (which CTest would wait on for ever).
keepWineServer() {
  wineserver -w
  wineserver -p >/dev/null 2>&1
  wineboot >/dev/null 2>&1
}

# inFreshWinePrefix COMMAND...: runs COMMAND in a subshell with a fresh Wine
# prefix and its kept server, both gone afterwards.
inFreshWinePrefix() {
  (
    prefix=$(mktemp -d)
    trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
    makeWinePrefix "$prefix" >/dev/null 2>&1
    keepWineServer
    "$@"
  )
}
