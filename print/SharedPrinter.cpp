#include "SharedPrinter.h"

#include <QCoreApplication>
#include <QPrinter>

namespace {

QPrinter *sharedPrinter = nullptr;

void deleteSharedPrinter()
{
    delete sharedPrinter;
    sharedPrinter = nullptr;
}

} // namespace

QPrinter &SharedPrinter()
{
    if (!sharedPrinter) {
        sharedPrinter = new QPrinter(QPrinter::HighResolution);
        // Positions are measured from the sheet's edge, not from the printable area.
        sharedPrinter->setFullPage(true);
        // The printer's plug-in must still be there when it is deleted.
        qAddPostRoutine(deleteSharedPrinter);
    }
    return *sharedPrinter;
}
