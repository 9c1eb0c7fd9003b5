// trolley-dash-icons: writes the page's home-screen icons, painted from the game's own sprites,
// into a folder (the browser build runs it at build time):
//   trolley-dash-icons OUT_DIR
// icon-192.png, icon-512.png (rounded), icon-maskable-512.png (full bleed, art in the safe
// circle) and apple-touch-icon.png (180, opaque). Exit code 0 when all four are written.
#include <cstdio>
#include <string>

#include "content/art/AppIcon.h"
#include "engine/render/Png.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trolley-dash-icons OUT_DIR\n");
        return 2;
    }
    using content::art::IconShape;
    struct Icon {
        const char* file;
        int size;
        IconShape shape;
    };
    const Icon icons[] = {
        {"icon-192.png", 192, IconShape::Rounded},
        {"icon-512.png", 512, IconShape::Rounded},
        {"icon-maskable-512.png", 512, IconShape::Maskable},
        {"apple-touch-icon.png", 180, IconShape::Square},
    };
    for (const Icon& icon : icons) {
        const engine::TextureRef t = content::art::PaintAppIcon(icon.size, icon.shape);
        const std::string path = std::string(argv[1]) + "/" + icon.file;
        if (!engine::WritePng(path, t->width, t->height, t->pixels)) {
            std::fprintf(stderr, "trolley-dash-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
