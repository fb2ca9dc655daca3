// The PDF writer of quillmate and quillmate-dosprint: a module of its own, loaded when a run
// makes its first PDF. A run that makes none never loads fontconfig, FreeType, HarfBuzz and the
// libraries they bring, which were most of the start-up's time and of the memory at the title
// screen. The module is looked for beside the program (the build tree), then in the program's
// private library directory, found from the program's own place so that an installation under
// any prefix finds its own.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "dotmatrix/pdfWriter.h"

namespace qm {

namespace {

std::string programDirectory() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string s(path, size_t(n));
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : s.substr(0, slash);
}

}  // namespace

PdfWriterFactory pdfWriterFactory(std::string& error) {
    static std::mutex mutex;
    static PdfWriterFactory loaded = nullptr;  // kept for the run once loaded: never unloaded
    std::lock_guard<std::mutex> lock(mutex);
    if (loaded) return loaded;
    const std::string dir = programDirectory();
    const std::string libraryDir = std::filesystem::path(dir + "/" QM_PDF_MODULE_DIR).lexically_normal().string();
    for (const std::string& place : {dir + "/" QM_PDF_MODULE, libraryDir + "/" QM_PDF_MODULE}) {
        if (::access(place.c_str(), F_OK) != 0) continue;
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* said = ::dlerror();
            error = "the PDF writer " + place + " could not be loaded (" + (said ? said : "no reason given") + ")";
            return nullptr;
        }
        loaded = reinterpret_cast<PdfWriterFactory>(::dlsym(module, "quillmateNewPdfWriter"));
        if (!loaded) {
            error = "the PDF writer " + place + " is not one of this program's";
            ::dlclose(module);
        }
        return loaded;
    }
    error = "the PDF writer " QM_PDF_MODULE " is missing: it is neither beside the program in " + dir +
            " nor in " + libraryDir;
    return nullptr;
}

}  // namespace qm
