// The texts the window's labels show at a stature, one line per estimate
// code ("La1 131,0"), made by the model itself when the site is built: the
// page carries them for readers before the program has started.
//
//   node run-node.cjs site_lengths.js <stature>
#include "dfisicos.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: site_lengths <stature>\n");
        return 2;
    }
    Dfisicos::Estatura = std::atoi(argv[1]);
    Dfisicos::CalculaEstimativas();
    // A comma, as the page's language writes it; the page swaps it for the
    // visitor's own separator.
    for (const Dfisicos::TProporcao &p : Dfisicos::Proporcoes)
        std::printf("%s %s\n", p.Codigo,
                    qPrintable(Dfisicos::TextoEstimativa(*p.Estimativa, QChar(u','))));
    return 0;
}
