// The UTF-8 locale the program runs in (Locale.h).
#include "desktop/Locale.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <cstdlib>
#include <initializer_list>

void useUtf8Locale() {
    const bool known = std::setlocale(LC_ALL, "") != nullptr;
    const char* codeset = nl_langinfo(CODESET);
    if (known && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0)) return;
    // The toolkit sets the locale from the environment again: it is told
    // there too, where it overrides what is set.
    const char* all = std::getenv("LC_ALL");
    const char* variable = all == nullptr || *all == '\0' ? "LC_CTYPE" : "LC_ALL";
    for (const char* utf8 : {"C.UTF-8", "C.utf8"})
        if (std::setlocale(LC_CTYPE, utf8)) {
            setenv(variable, utf8, 1);
            return;
        }
}
