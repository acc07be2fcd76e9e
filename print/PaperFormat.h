#pragma once

#include <QString>

#include <optional>

// The paper formats a printer setup can name: the printer's paper-size codes with their
// published portrait sizes. pfCustom is the user-defined sheet.
enum class TPaperFormat : quint8 {
    pfLETTER,
    pfTABLOID,
    pfLEDGER,
    pfLEGAL,
    pfSTATEMENT,
    pfEXECUTIVE,
    pfA3,
    pfA4,
    pfA5,
    pfB4,
    pfB5,
    pfFOLIO,
    pfQUARTO,
    pf10X14,
    pf11X17,
    pfNOTE,
    pfENV_9,
    pfENV_10,
    pfENV_11,
    pfENV_12,
    pfENV_14,
    pfCSHEET,
    pfDSHEET,
    pfESHEET,
    pfENV_DL,
    pfENV_C5,
    pfENV_C3,
    pfENV_C4,
    pfENV_C6,
    pfENV_C65,
    pfENV_B4,
    pfENV_B5,
    pfENV_B6,
    pfENV_ITALY,
    pfENV_MONARCH,
    pfENV_PERSONAL,
    pfFANFOLD_US,
    pfFANFOLD_STD_GERMAN,
    pfFANFOLD_LGL_GERMAN,
    pfISO_B4,
    pfJAPANESE_POSTCARD,
    pf9X11,
    pf10X11,
    pf15X11,
    pfENV_INVITE,
    pfLETTER_EXTRA,
    pfLEGAL_EXTRA,
    pfTABLOID_EXTRA,
    pfA4_EXTRA,
    pfLETTER_TRANSVERSE,
    pfA4_TRANSVERSE,
    pfLETTER_EXTRA_TRANSVERSE,
    pfA_PLUS,
    pfB_PLUS,
    pfLETTER_PLUS,
    pfA4_PLUS,
    pfA5_TRANSVERSE,
    pfB5_TRANSVERSE,
    pfA3_EXTRA,
    pfA5_EXTRA,
    pfB5_EXTRA,
    pfA2,
    pfA3_TRANSVERSE,
    pfA3_EXTRA_TRANSVERSE,
    pfDBL_JAPANESE_POSTCARD,
    pfA6,
    pfP16K,
    pfP32K,
    pfPENV_1,
    pfPENV_2,
    pfPENV_3,
    pfPENV_4,
    pfPENV_5,
    pfPENV_6,
    pfPENV_7,
    pfPENV_8,
    pfPENV_9,
    pfPENV_10,
    pfCustom
};

constexpr int PaperFormatCount = static_cast<int>(TPaperFormat::pfCustom) + 1;

// One row of the format table.
struct TPaperFormatType
{
    const char *Name; // display name
    short Index; // the printer's paper-size code (256: user-defined)
    int Width_MM; // portrait size in whole millimetres
    int Height_MM;
    double Width_Inch; // portrait size in inches
    double Height_Inch;
};

const TPaperFormatType &PaperFormatRow(TPaperFormat format);
// The format whose paper-size code is `code`, nullopt when the table has none.
std::optional<TPaperFormat> PaperFormatByCode(int code);
