# What the build needs, and installing what is missing of it (Debian: apt-get, through sudo
# when not root). Sourced by ./test and ./run; install_missing takes the name to speak as.
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libsdl2-dev
    libvterm-dev libx11-dev libxext-dev xvfb x11-apps x11-utils xdotool libncurses-dev dialog less)
packages+=(mc vim) # real full-screen programs with the mouse, at the console's prompt
packages+=(desktop-file-utils lintian) # the launchers and menu entry checked, the package linted
packages+=(clang) # the fuzz targets of fuzz/ (libFuzzer comes with its recommended runtime)

install_missing() {
    local who=${1:-test}
    command -v dpkg-query >/dev/null || return 0
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "$who: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}
