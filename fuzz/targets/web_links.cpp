#include "FuzzTarget.h"

#include "radio/WebLinks.h"

SONARCH_FUZZ_TARGET(web_links) {
    sonarch::fuzz::scratchFile(sonarch::WebLinks::fileName(), input);
    sonarch::WebLinks links(sonarch::fuzz::scratchFolder());
    links.Load();
    for (int row = 0; row < links.addresses().size() && row < 64; ++row)
        links.selectRow(row);
}
