"""The tree's own C and C++ files, for the checks that read every one of them (layers, format)."""
import os

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")


def is_build_tree(path):
    """A CMake build folder inside the tree holds generated files, not ours."""
    return os.path.isfile(os.path.join(path, "CMakeCache.txt"))


def source_files(root):
    """Every C or C++ file under `root` as a path relative to it, in a stable order, leaving out
    hidden folders (.git) and build trees."""
    for directory, folders, files in os.walk(root):
        folders[:] = sorted(
            name for name in folders
            if not name.startswith(".") and not is_build_tree(os.path.join(directory, name)))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root)
