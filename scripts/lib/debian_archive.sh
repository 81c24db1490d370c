# Debian's archive as this machine is configured to reach it, and apt state
# of our own in the build tree, so that fetching source packages or
# bootstrapping another release leaves the system's /etc/apt and
# /var/lib/apt as they were. Source it after common.sh.

CALVORN_ARCHIVE_KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

# debian_archive_entries: one line "URI SUITE COMPONENT..." per suite of every
# enabled binary (deb) entry of Debian's own archive the machine has, deb822
# files and one-line lists alike: suites of this release (bookworm,
# bookworm-updates, bookworm-security, ...) whose entry names no keyring or
# Debian's. Source (deb-src) entries and other repositories are not read.
debian_archive_entries() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    configured_binary_entries | awk -v codename="$codename" '
        $2 ~ "^" codename "(-[a-z]+)?$" && ($3 == "-" || $3 ~ /\/debian-archive-[a-z-]*keyring\.gpg$/) {
            line = $1 " " $2
            for (i = 4; i <= NF; i++) line = line " " $i
            print line
        }'
}

# configured_binary_entries: "URI SUITE KEYRING COMPONENT..." (KEYRING "-"
# where the entry names none) for every enabled deb entry in /etc/apt.
configured_binary_entries() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # One paragraph per entry; fields may be folded over several lines.
        awk 'BEGIN { RS = ""; FS = "\n" }
            {
                delete field; key = ""
                for (i = 1; i <= NF; i++) {
                    line = $i
                    if (line ~ /^#/) continue
                    if (line ~ /^[ \t]/ && key != "") { field[key] = field[key] " " line; continue }
                    key = tolower(substr(line, 1, index(line, ":") - 1))
                    field[key] = substr(line, index(line, ":") + 1)
                }
                if (tolower(field["enabled"]) ~ /no/) next
                if (" " field["types"] " " !~ /[ \t]deb[ \t]/) next
                keyring = field["signed-by"]; gsub(/^[ \t]+|[ \t]+$/, "", keyring)
                if (keyring == "" || keyring ~ /[ \t]/) keyring = (keyring == "" ? "-" : "inline")
                nu = split(field["uris"], uris, " "); ns = split(field["suites"], suites, " ")
                gsub(/^[ \t]+|[ \t]+$/, "", field["components"])
                for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++)
                    print uris[u], suites[s], keyring, field["components"]
            }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" {
                keyring = "-"; i = 2
                if ($2 ~ /^\[/) {
                    for (; i <= NF; i++) {
                        if ($i ~ /^\[?signed-by=/) { keyring = $i; sub(/^\[?signed-by=/, "", keyring); sub(/\]$/, "", keyring) }
                        if ($i ~ /\]$/) { i++; break }
                    }
                }
                line = $i " " $(i + 1) " " keyring
                for (j = i + 2; j <= NF; j++) line = line " " $j
                print line
            }' "$f"
    done
}

# debian_mirror: the URI of the machine's Debian archive, the one that
# serves its own release's suite (not the security archive).
debian_mirror() {
    local codename uri
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    uri=$(debian_archive_entries | awk -v suite="$codename" '$2 == suite { print $1; exit }')
    if [ -z "$uri" ]; then
        echo "no Debian archive for '$codename' in /etc/apt/sources.list{,.d}" >&2
        return 1
    fi
    echo "${uri%/}"
}

# private_apt DIR LINE...: apt state of our own under DIR: its sources list
# (the LINEs, one-line format), package lists and cache, updated once per set
# of LINEs; sets the array private_apt_options for apt-get and apt-cache.
# The machine's dpkg status is read, never written.
private_apt() {
    local dir
    dir=$(realpath -m "$1")  # apt reads relative paths from /etc/apt
    shift
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts"
    private_apt_options=(-o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts"
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" -o APT::Sandbox::User=root)
    local wanted
    wanted=$(printf '%s\n' "$@")
    if [ "$(cat "$dir/sources.list" 2>/dev/null)" = "$wanted" ] && [ -f "$dir/updated" ]; then
        return 0
    fi
    rm -f "$dir/updated"
    printf '%s\n' "$wanted" >"$dir/sources.list"
    apt-get "${private_apt_options[@]}" update -qq >&2 || {
        echo "apt-get update with the sources in $dir/sources.list failed" >&2
        return 1
    }
    touch "$dir/updated"
}

# debian_source_lines: a deb-src line, signed by the archive keyring, for
# every suite of the machine's binary entries (Debian's source packages of
# the installed release).
debian_source_lines() {
    local uri suite components
    debian_archive_entries | while read -r uri suite components; do
        echo "deb-src [signed-by=$CALVORN_ARCHIVE_KEYRING] $uri $suite $components"
    done | sort -u
}
