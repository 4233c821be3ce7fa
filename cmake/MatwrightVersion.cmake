# The version, set in this one place: the whole project and the compiler built
# alone (`cmake -S vtex`) both read it. `matwright --version`, `vtex -version`
# and the Debian package show it.
set(MATWRIGHT_VERSION 0.7)
