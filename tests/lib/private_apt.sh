# Shared by the tests that install Quorvane with apt as a user does: an apt
# of the test's own. Source it; privateApt needs session.sh's work folder.

# skipUnlessFreeToInstall: ends the test as skipped (77) unless it runs as
# root on a machine that has no quorvane package, which the test would
# change.
skipUnlessFreeToInstall() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "SKIP: installing a package needs root"
    exit 77
  fi
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' quorvane 2>/dev/null || true)
  if [[ -n $status && $status != not-installed ]]; then
    echo "SKIP: a quorvane package is on this machine ($status); this test leaves it alone"
    exit 77
  fi
}

# privateApt: apt's configuration (APT_CONFIG, exported), sources, keys,
# lists, cache, logs and package marks in $work/apt, which $apt names, with
# none of the machine's settings, so the machine's apt setup is neither used
# nor changed; what it installs goes into the system. apt reads the signing
# key and writes the lists as the user _apt, so every folder on the way is
# open to read, whatever the caller's umask. apt answers its own questions
# with yes, as a user at the keyboard does.
privateApt() {
  umask 022
  chmod 755 "$work"
  apt=$work/apt
  mkdir -p "$apt/apt.conf.d" "$apt/sources.list.d" "$apt/trusted.gpg.d" "$apt/preferences.d" \
    "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/log" "$apt/keyrings"
  if [[ -f /var/lib/apt/extended_states ]]; then
    cp /var/lib/apt/extended_states "$apt/extended_states"
  fi
  cat >"$apt/apt.conf" <<CONF
Dir::Etc::Main "/dev/null";
Dir::Etc::Parts "$apt/apt.conf.d";
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::Etc::Trusted "$apt/trusted.gpg";
Dir::Etc::TrustedParts "$apt/trusted.gpg.d";
Dir::Etc::Preferences "$apt/preferences";
Dir::Etc::PreferencesParts "$apt/preferences.d";
Dir::State::Lists "$apt/lists";
Dir::State::extended_states "$apt/extended_states";
Dir::Cache "$apt/cache";
Dir::Log "$apt/log";
Acquire::http::Proxy "DIRECT";
Acquire::Languages "none";
APT::Get::Assume-Yes "true";
CONF
  export APT_CONFIG=$apt/apt.conf
}
