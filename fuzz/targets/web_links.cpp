#include "FuzzTarget.h"

#include "radio/WebLinks.h"

SONARCH_FUZZ_TARGET(web_links) {
    // A list past the window's bounds is told in a box.
    sonarch::fuzz::answerBoxesQuietly();
    sonarch::fuzz::scratchFile(sonarch::WebLinks::fileName(), input);
    sonarch::WebLinks links(sonarch::fuzz::scratchFolder());
    links.Load();
    for (int row = 0; row < links.addresses().size() && row < 64; ++row)
        links.selectRow(row);
    (void)links.Save();
}
