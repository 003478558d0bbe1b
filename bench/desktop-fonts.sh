#!/bin/sh
# Makes a font configuration with the fonts a KDE or GNOME desktop brings
# (Debian's fonts-noto-core, fonts-noto-ui-core, fonts-noto-extra and
# fonts-noto-cjk-extra, about 1,900 files) besides the machine's own, without
# installing them: the packages are downloaded and unpacked into DIR, and the
# configuration includes the system's and adds their folder. Prints the
# configuration's path, for FONTCONFIG_FILE.
#
#   bench/desktop-fonts.sh DIR
set -eu
dir=$(mkdir -p "$1" && cd "$1" && pwd)
packages="fonts-noto-core fonts-noto-ui-core fonts-noto-extra fonts-noto-cjk-extra"
if [ ! -f "$dir/fonts.conf" ]; then
    (cd "$dir" && apt-get download $packages >&2) ||
        { echo "desktop-fonts: could not download $packages (run apt-get update first)" >&2; exit 1; }
    for deb in "$dir"/*.deb; do dpkg-deb -x "$deb" "$dir/root"; done
    rm -f "$dir"/*.deb
    cat >"$dir/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$dir/root/usr/share/fonts</dir>
  <cachedir>$dir/cache</cachedir>
</fontconfig>
CONF
    FONTCONFIG_FILE="$dir/fonts.conf" fc-cache "$dir/root/usr/share/fonts" >&2
fi
echo "$dir/fonts.conf"
