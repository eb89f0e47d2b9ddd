# Shared by the tests that run Windows programs under Wine on the private X
# server of tests/lib/session.sh: a fresh Wine prefix in the work folder, set
# up as the tests expect. Source it after session.sh; it exports WINEPREFIX
# and stops Wine's server on exit.

# Wine does not look for Mono or Gecko (there is no network).
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
atExit+=("wineserver -k")
wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot -i"
# Debian's Wine keeps its own fonts (MS Sans Serif among them) outside the
# prefix; the program's design font is one of them.
if [[ -d /usr/share/wine/fonts ]]; then
  ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
fi
# Wine draws the frame itself, so the X window is the whole outer frame.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >>"$work/wine.log" 2>&1
wine reg add 'HKCU\Control Panel\International' /v sDecimal /d . /f >>"$work/wine.log" 2>&1
