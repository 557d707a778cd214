#!/usr/bin/env bash
# Checks what installing Folvane puts on a machine: the installed files, the menu entry, the
# software-centre entry, the manual pages, the tools, the launcher that makes the program
# directory and fills it with the toolbar pictures, and the Debian package built from the
# same tree, which lintian must pass without an error or a warning.
# Usage: check-install.sh BUILD-DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

commands="folvane folvane-text folvane-pages folvane-index folvane-find folvane-contents folvane-highlights" # the commands on the path
pictures=$(printf '%s\n' open close addlist bookmark index chfont quit \
    open16 close16 add16 book16 index16 chfont16 quit16 | sed 's/$/.bmp/' | sort)
expected=$(
    {
        echo usr/bin/folvane
        for tool in text pages index find contents highlights; do echo "usr/bin/folvane-$tool"; done
        echo usr/libexec/folvane/folvane
        echo usr/share/applications/folvane.desktop
        echo usr/share/doc/folvane/changelog.gz
        echo usr/share/doc/folvane/copyright
        echo usr/share/metainfo/io.github.folvane.folvane.metainfo.xml
        for size in 16 24 32 48 64 128 256; do
            echo "usr/share/icons/hicolor/${size}x${size}/apps/folvane.png"
        done
        for p in $pictures; do echo "usr/share/folvane/$p"; done
        for command in $commands; do echo "usr/share/man/man1/$command.1.gz"; done
    } | sort
)

# The install tree.
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install"; exit 1; }
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"
[ -x "$root/usr/bin/folvane" ] || fail "the launcher is not executable"
[ -x "$root/usr/libexec/folvane/folvane" ] || fail "the reader is not executable"
for name in text pages index find contents; do
    [ -x "$root/usr/bin/folvane-$name" ] || fail "folvane-$name is not executable"
done
desktop-file-validate "$root/usr/share/applications/folvane.desktop" ||
    fail "the menu entry does not validate"
grep -qx 'Exec=folvane %f' "$root/usr/share/applications/folvane.desktop" ||
    fail "the menu entry does not start the launcher on the file opened"

# The software centre's entry: valid, with no warning and no note, on its own and in the
# installed tree (where the menu entry it names must be found), for the same formats as the
# menu entry.
metainfo=$root/usr/share/metainfo/io.github.folvane.folvane.metainfo.xml
appstreamcli validate --no-net --strict "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "the metainfo file does not validate: $(cat "$work/appstream.log")"
appstreamcli validate-tree --no-net --strict "$root" >"$work/appstream.log" 2>&1 ||
    fail "the installed tree does not validate: $(cat "$work/appstream.log")"
mime_types=$(sed -n 's/^MimeType=//p' "$root/usr/share/applications/folvane.desktop" | tr ';' '\n' |
    sed '/^$/d' | sort)
media_types=$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo" | sort)
[ -n "$mime_types" ] && [ "$mime_types" = "$media_types" ] ||
    fail "the metainfo file and the menu entry name other formats: $media_types / $mime_types"

# The installed tools run on their own, without the build tree.
printf 'The cat sat.\n' >"$work/cat.txt"
tool() { # tool NAME ARGS...: runs the installed folvane-NAME, at most 30 s
    local name=$1
    shift
    QT_QPA_PLATFORM=offscreen timeout 30 "$root/usr/bin/folvane-$name" "$@" 2>&1
}
box=(--width 300 --height 200 --font "DejaVu Sans" --size 10)
[ "$(tool text "$work/cat.txt")" = "The cat sat." ] ||
    fail "the installed folvane-text does not print the book"
tool pages "$work/cat.txt" "${box[@]}" | grep -qx '{"pages": 1, "lines_per_page": [0-9]*}' ||
    fail "the installed folvane-pages does not cut the book"
entries=$'{"word": "cat", "entry": "cat - 1"}\n{"word": "dog", "count": 0}'
[ "$(tool index "$work/cat.txt" "${box[@]}" cat dog)" = "$entries" ] ||
    fail "the installed folvane-index does not index the book"
[ "$(tool find "$work/cat.txt" "${box[@]}" CAT)" = '{"page": 1, "offset": 4, "context": "The cat sat."}' ] ||
    fail "the installed folvane-find does not find in the book"
printf 'CHAPTER 1\n\nOne.\n\nCHAPTER 2\n\nTwo.\n\nCHAPTER 3\n\nThree.\n' >"$work/chapters.txt"
contents=$'{"level": 1, "title": "CHAPTER 1", "page": 1}\n{"level": 1, "title": "CHAPTER 2", "page": 1}\n{"level": 1, "title": "CHAPTER 3", "page": 1}'
[ "$(tool contents "$work/chapters.txt" "${box[@]}")" = "$contents" ] ||
    fail "the installed folvane-contents does not list the chapters"
mkdir "$work/program"
printf '%s\t4\t3\tgreen\tcat\t\tsoft\n' "$work/cat.txt" >"$work/program/Folvane.highlights"
[ "$(tool highlights "$work/program" "$work/cat.txt")" = '{"start": 4, "length": 3, "colour": "green", "text": "cat", "note": "soft", "lost": false}' ] ||
    fail "the installed folvane-highlights does not list the highlights"

# The manual pages: each renders without a warning, its synopsis is the usage line its
# command gives, and each option of that line has its own paragraph.
usage_of() { # usage_of COMMAND: the usage line its --help gives on stdout, without "usage: "
    QT_QPA_PLATFORM=offscreen timeout 30 "$root/usr/bin/$1" --help 2>/dev/null |
        sed -n 's/^.*[Uu]sage: //p' | head -n 1
}
for command in $commands; do
    page=$root/usr/share/man/man1/$command.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page of $command gives warnings: $warnings"
    text=$(LC_ALL=C MANWIDTH=200 man -l "$page" 2>/dev/null)
    usage=$(usage_of "$command")
    [ -n "$usage" ] && sed -n '/^SYNOPSIS/,/^[A-Z]/p' <<<"$text" | grep -qF -- "$usage" ||
        fail "the synopsis of $command is not its usage line \"$usage\""
    for option in $(grep -o -- '--[a-z-]*' <<<"$usage"); do
        grep -q -- "^ *$option\b" <<<"$text" || fail "the manual page of $command lacks $option"
    done
done

# The launcher, with a stand-in reader that records where it was started and what it found.
cat >"$root/usr/libexec/folvane/folvane" <<'STUB'
#!/bin/sh
pwd >"$STUB_LOG"
ls -A >>"$STUB_LOG"
printf '%s\n' "$#" "$@" >"$STUB_LOG.args"
STUB
chmod +x "$root/usr/libexec/folvane/folvane"
launch() { # launch EXPECTED-STATUS ARGS...: runs the launcher, at most 30 s
    local want=$1
    shift
    rm -f "$work/started" "$work/started.args"
    STUB_LOG=$work/started HOME=$work/home timeout 30 "$@" >"$work/out" 2>&1
    local got=$?
    [ "$got" = "$want" ] || fail "$* ended with $got, not $want: $(cat "$work/out")"
}
launch_in_work() { # launch_in_work EXPECTED-STATUS ARGS...: launch, from the work folder
    local here=$PWD
    cd "$work" && launch "$@"
    cd "$here" || exit 1
}
started_in() { # started_in DIR: the reader ran with DIR as its current directory
    [ -f "$work/started" ] && [ "$(head -n 1 "$work/started")" = "$(cd "$1" && pwd -P)" ] ||
        fail "the reader did not start in $1"
}
same_pictures() { # same_pictures DIR [EXCEPT]: DIR holds the installed pictures
    for p in $pictures; do
        [ "$p" = "${2-}" ] && continue
        cmp -s "$root/usr/share/folvane/$p" "$1/$p" || fail "$1/$p is not the installed picture"
    done
}

# Without a folder: ~/Folvane is made and filled, nothing else lands in it.
mkdir "$work/home"
launch 0 "$root/usr/bin/folvane"
started_in "$work/home/Folvane"
same_pictures "$work/home/Folvane"
[ "$(tail -n +2 "$work/started" | sort)" = "$pictures" ] ||
    fail "the new folder holds more than the pictures: $(cat "$work/started")"

# A folder given, with a blank and a missing parent in its name, by a relative path, through
# a link to the launcher.
ln -s "$root/usr/bin/folvane" "$work/linked-folvane"
launch_in_work 0 "$work/linked-folvane" "new parent/my books"
started_in "$work/new parent/my books"
same_pictures "$work/new parent/my books"

# A folder in use: its own pictures stay, an empty picture counts as missing, the files of
# the reader are not touched.
used=$work/used
mkdir "$used"
printf 'my own picture' >"$used/open.bmp"
: >"$used/quit.bmp"
printf 'font line\r\n' >"$used/Book.prf"
launch 0 "$root/usr/bin/folvane" "$used"
started_in "$used"
[ "$(cat "$used/open.bmp")" = "my own picture" ] || fail "an existing picture was replaced"
same_pictures "$used" open.bmp
[ "$(cat "$used/Book.prf")" = $'font line\r' ] || fail "Book.prf was changed"
[ -z "$(find "$used" -name '*.part')" ] || fail "a partial copy was left behind"

# Starts that fill one new folder at once, with a stand-in cp that does the real copy and then
# (race) runs a whole second start on the folder before this copy is put in place, or
# (meanwhile) fails after another start put the picture there, or (fails) just fails.
mkdir "$work/shim"
cat >"$work/shim/cp" <<'SHIM'
#!/bin/sh
src=$2 part=$3 folder=$(dirname -- "$3")
case "$CP_MODE" in
race)
    /bin/cp "$@" || exit 1
    if [ ! -e "$RACE_WORK/second.status" ]; then
        : >"$RACE_WORK/second.status"
        STUB_LOG=$RACE_WORK/second "$RACE_LAUNCHER" "$folder" >"$RACE_WORK/second.out" 2>&1
        echo $? >"$RACE_WORK/second.status"
    fi
    ;;
meanwhile) /bin/cp -- "$src" "$folder/$(basename -- "$src")" && exit 1 ;;
*) exit 1 ;;
esac
SHIM
chmod +x "$work/shim/cp"
racing() { # racing EXPECTED-STATUS MODE FOLDER: launch with the stand-in cp
    launch "$1" env PATH="$work/shim:$PATH" CP_MODE="$2" RACE_WORK="$work" \
        RACE_LAUNCHER="$root/usr/bin/folvane" "$root/usr/bin/folvane" "$3"
}
racing 0 race "$work/race"
started_in "$work/race"
same_pictures "$work/race"
[ "$(cat "$work/second.status")" = 0 ] && [ "$(head -n 1 "$work/second")" = "$work/race" ] ||
    fail "the second start at once did not start the reader: $(cat "$work/second.out")"
racing 0 meanwhile "$work/meanwhile"
started_in "$work/meanwhile"
same_pictures "$work/meanwhile"
racing 1 fails "$work/fails"
[ ! -e "$work/started" ] || fail "the reader started without its pictures"
grep -q '^folvane: cannot copy the toolbar picture ' "$work/out" ||
    fail "a failed copy was not reported: $(cat "$work/out")"
[ -z "$(find "$work/race" "$work/meanwhile" "$work/fails" -name '*.part')" ] ||
    fail "a partial copy was left behind: $(find "$work" -name '*.part')"

# Which argument is the folder and which the book: a folder is the program folder; a file, or
# a name that ends like a book, is the book, handed to the reader by its whole path.
started_with() { # started_with ARGS...: the reader was given exactly these arguments
    [ -f "$work/started.args" ] && [ "$(cat "$work/started.args")" = "$(printf '%s\n' "$#" "$@")" ] ||
        fail "the reader was not given: $* (but: $(cat "$work/started.args" 2>/dev/null))"
}
printf 'a book' >"$work/afile"
launch 0 "$root/usr/bin/folvane" "$work/afile"
started_in "$work/home/Folvane"
started_with "$work/afile"
launch_in_work 0 "$root/usr/bin/folvane" "missing book.epub"
started_in "$work/home/Folvane"
started_with "$work/missing book.epub"
launch_in_work 0 "$root/usr/bin/folvane" "Anna.FB2.zip"
started_in "$work/home/Folvane"
started_with "$work/Anna.FB2.zip"
launch_in_work 0 "$root/usr/bin/folvane" used afile
started_in "$used"
started_with "$work/afile"
launch 0 "$root/usr/bin/folvane" "$used"
started_with
launch_in_work 0 "$root/usr/bin/folvane" "no such folder"
started_in "$work/no such folder"
started_with

# Folders it cannot use: the reader is not started.
launch 1 "$root/usr/bin/folvane" "$work/afile" "$work/afile"
[ ! -e "$work/started" ] || fail "the reader started although the folder is a file"
launch 2 "$root/usr/bin/folvane" ""
launch 2 "$root/usr/bin/folvane" "" "$work/afile"
launch 2 "$root/usr/bin/folvane" one two three
[ ! -e "$work/started" ] || fail "the reader started with three arguments"
launch 0 "$root/usr/bin/folvane" --help
grep -q 'Usage: folvane \[FOLDER\] \[BOOK\]' "$work/out" || fail "--help gives no usage"
env -u HOME STUB_LOG=$work/started timeout 30 "$root/usr/bin/folvane" >/dev/null 2>&1
[ $? = 2 ] || fail "without HOME and a folder the launcher did not refuse"

# The Debian package from the same build: the same files, dependencies from the binary.
pkg=$work/pkg
if cpack --config "$build/CPackConfig.cmake" -B "$pkg" >"$work/cpack.log" 2>&1; then
    deb=$(ls "$pkg"/folvane_*.deb 2>/dev/null | head -n 1)
    if [ -z "$deb" ]; then
        fail "cpack made no folvane_*.deb: $(ls "$pkg")"
    else
        listing=$(dpkg-deb -c "$deb")
        in_deb=$(echo "$listing" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
        [ "$in_deb" = "$expected" ] || fail "package files differ:
$(diff <(echo "$expected") <(echo "$in_deb"))"
        [ "$(dpkg-deb -f "$deb" Package)" = folvane ] || fail "the package is not named folvane"
        depends=$(dpkg-deb -f "$deb" Depends)
        for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libuchardet0 libzip4; do
            [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] ||
                fail "the package does not depend on $lib: $depends"
        done
        for exe in $commands; do
            grep -q -- "^-rwxr-xr-x .* \\./usr/bin/$exe\$" <<<"$listing" ||
                fail "the packed $exe is not executable"
        done
        # Debian's own checks of a package: no error and no warning. Run as root, lintian
        # says first that root is not recommended; that note is no finding and is let be.
        if ! timeout 300 lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
            findings=$(grep -E '^[EW]: ' "$work/lintian.log")
            fail "lintian finds fault with the package:
${findings:-$(cat "$work/lintian.log")}"
        fi
    fi
else
    cat "$work/cpack.log" >&2
    fail "cpack"
fi

[ "$failures" = 0 ] && echo "install tree, menu entry, metainfo, manual pages, launcher and package as expected"
exit $((failures > 0))
