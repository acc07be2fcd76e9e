#pragma once

// Private to db/*.cpp: database, transaction and service parameter blocks, built by
// Firebird's IXpbBuilder (the one place that knows their byte layout).

#include "Fb.h"

#include <QByteArray>
#include <QString>

namespace db::fb {

class ParameterBlock
{
public:
    enum Kind : unsigned {
        Database = IXpbBuilder::DPB,
        ServiceAttach = IXpbBuilder::SPB_ATTACH,
        ServiceStart = IXpbBuilder::SPB_START,
        Transaction = IXpbBuilder::TPB,
    };

    explicit ParameterBlock(Kind kind);

    ParameterBlock &add(unsigned char tag);
    ParameterBlock &add(unsigned char tag, int value);
    ParameterBlock &add(unsigned char tag, const QByteArray &value);
    // Text in UTF-8 (file names with isc_dpb_utf8_filename, service file names).
    ParameterBlock &addUtf8(unsigned char tag, const QString &value);

    [[nodiscard]] const unsigned char *data();
    [[nodiscard]] unsigned size();

private:
    Ref<IXpbBuilder> m_builder;
};

} // namespace db::fb
