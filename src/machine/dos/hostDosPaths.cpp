// The DOS names of host directories, for code that sets the machine up: the same naming the
// machine's DOS gives a directory's entries when it reads them.
#include <dirent.h>

#include <cstring>

#include "machine/dos/dosNames.h"
#include "machine/machine.h"

namespace qm {

namespace {

// The DOS name of `hostName` in `hostParent`, naming the whole listing in the machine's order.
std::optional<std::string> dosNameIn(const std::string& hostParent, const std::string& hostName) {
    DIR* d = ::opendir(hostParent.c_str());
    if (!d) return std::nullopt;
    // The entries the machine lists: everything but "." and "..", pipes, sockets and devices.
    std::vector<std::string> names;
    while (struct dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        unsigned char t = e->d_type;
        if (t == DT_FIFO || t == DT_SOCK || t == DT_CHR || t == DT_BLK) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    dosnames::NameTable table;
    table.name(names);
    std::optional<std::string_view> dos = table.dosName(hostName);
    if (!dos) return std::nullopt;
    return std::string(*dos);
}

}  // namespace

std::optional<std::string> dosPathBelow(const std::string& root, const std::string& hostDir,
                                        std::string& unnamed) {
    std::string base = root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string rest = base == "/" ? hostDir.substr(1) : hostDir.substr(base.size());
    std::string dos, parent = base;
    size_t pos = 0;
    while (pos < rest.size()) {
        while (pos < rest.size() && rest[pos] == '/') ++pos;
        if (pos >= rest.size()) break;
        size_t next = rest.find('/', pos);
        std::string component = rest.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        pos = next == std::string::npos ? rest.size() : next;
        std::optional<std::string> name = dosNameIn(parent, component);
        if (!name) {
            unnamed = component;
            return std::nullopt;
        }
        dos += "\\" + *name;
        parent += (parent == "/" ? "" : "/") + component;
    }
    return dos;
}

}  // namespace qm
