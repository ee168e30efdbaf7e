#!/usr/bin/env bash
# Builds the release preset and makes the linux-x86_64 update archive in the
# layout the updater installs, its minisign signature and the latest.json entry.
#
#   VQ_UPDATE_SIGNING_KEY_FILE=/secure/key.sec packaging/make-release.sh \
#       --url-base https://updates.example/vasten-quire/3.4.0 [--notes "…"] [--out DIR]
#
# The secret key comes from the environment only, never from the repository:
#   VQ_UPDATE_SIGNING_KEY_FILE  path of a minisign secret key, or
#   VQ_UPDATE_SIGNING_KEY       the secret key file's contents (as CI secrets hold it);
#   VQ_UPDATE_SIGNING_KEY_PASSWORD  its password, when it has one.
# --build-dir DIR packs an existing build instead of building the release preset.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build_dir=""
out_dir="$root/build/release-archive"
url_base=""
notes=""
version=""

die() {
  echo "make-release: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift 2 ;;
    --out) out_dir="$2"; shift 2 ;;
    --url-base) url_base="${2%/}"; shift 2 ;;
    --notes) notes="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    *) die "unknown argument: $1" ;;
  esac
done
[ -n "$url_base" ] || die "--url-base is required (where the archive will be served from)"
command -v minisign >/dev/null || die "minisign is not installed"

# The key goes to a private folder that is removed on every way out.
work="$(mktemp -d)"
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT
if [ -n "${VQ_UPDATE_SIGNING_KEY_FILE:-}" ]; then
  [ -r "$VQ_UPDATE_SIGNING_KEY_FILE" ] || die "VQ_UPDATE_SIGNING_KEY_FILE cannot be read"
  key_file="$VQ_UPDATE_SIGNING_KEY_FILE"
elif [ -n "${VQ_UPDATE_SIGNING_KEY:-}" ]; then
  key_file="$work/key.sec"
  (umask 077 && printf '%s\n' "$VQ_UPDATE_SIGNING_KEY" >"$key_file")
else
  die "no signing key: set VQ_UPDATE_SIGNING_KEY_FILE or VQ_UPDATE_SIGNING_KEY"
fi

if [ -z "$build_dir" ]; then
  (cd "$root" && cmake --preset release && cmake --build --preset release --target vasten-quire)
  build_dir="$root/build/release"
fi
binary="$build_dir/shell/app/vasten-quire"
extension="$build_dir/shell/app/web-extensions/libvq-webext.so"
icons="$build_dir/icons/hicolor"
[ -x "$binary" ] || die "no executable at $binary"
[ -f "$extension" ] || die "no web process extension at $extension"
if [ -z "$version" ]; then
  version="$(sed -n 's/^project(VastenQuire VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
fi
[ -n "$version" ] || die "the version cannot be read from CMakeLists.txt; give --version"

# The install folder as the updater swaps it in. The processing server's runtime/,
# libs/ and ocr/ are not part of it: the updater carries them over from the old folder.
stage="$work/stage"
mkdir -p "$stage/web-extensions" "$stage/share/applications" "$stage/share/icons"
install -m 0755 "$binary" "$stage/vasten-quire"
install -m 0644 "$extension" "$stage/web-extensions/libvq-webext.so"
install -m 0644 "$here/vasten-quire.desktop" "$stage/share/applications/vasten-quire.desktop"
# The desktop entry's icon in every size, rendered from the logo by the build.
[ -f "$icons/scalable/apps/com.vastenquire.desktop.svg" ] || die "no icons at $icons"
cp -R "$icons" "$stage/share/icons/hicolor"

mkdir -p "$out_dir"
name="vasten-quire-$version-linux-x86_64.tar.gz"
archive="$out_dir/$name"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -czf "$archive" -C "$stage" .

rm -f "$archive.minisig"
# The password goes in through a process substitution, not a pipe: minisign reads
# nothing for a key without one, and under pipefail the writer's broken pipe
# failed the signing whenever minisign had already ended.
minisign -S -s "$key_file" -m "$archive" -t "vasten-quire $version linux-x86_64" >/dev/null \
  < <(printf '%s\n' "${VQ_UPDATE_SIGNING_KEY_PASSWORD:-}" 2>/dev/null) ||
  die "signing failed"

python3 - "$version" "$notes" "$url_base/$name" "$archive.minisig" "$out_dir/latest.json" <<'PY'
import datetime, json, sys
version, notes, url, signature_file, out = sys.argv[1:]
with open(signature_file, encoding="utf-8") as f:
    signature = f.read()
entry = {
    "version": version,
    "notes": notes or None,
    "pub_date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
    "platforms": {"linux-x86_64": {"signature": signature, "url": url}},
}
with open(out, "w", encoding="utf-8") as f:
    json.dump(entry, f, indent=2)
    f.write("\n")
PY
echo "$archive"
