// The shape of the EFD ICMS/IPI registers in the published layout: how many fields each line
// carries (REG included) for the file's layout version and period, and which fields are dates.
// A file is checked against it line by line; blocks not in the table yet are added with their writers.
#pragma once

#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace spedfiscal {

// What in register 0000 decides the shape of the other lines.
struct CabecalhoLeiaute {
    QString COD_VER;     // "001" ... "019"; three digits compare as text
    QDate DT_INI, DT_FIN;
    QString IND_PERFIL;
};

struct FormaRegistroFiscal {
    int campos = 0;       // fields with REG itself; 0: not in the table
    QList<int> datas;     // numbers of the date fields (ddmmyyyy or empty), REG being 1
};

namespace leiautefiscal {

inline const QMap<QString, FormaRegistroFiscal> &fixos()
{
    static const QMap<QString, FormaRegistroFiscal> m = [] {
        QMap<QString, FormaRegistroFiscal> r{
            // Block 0
            {"0000", {15, {4, 5}}}, {"0002", {2, {}}}, {"0005", {10, {}}}, {"0015", {3, {}}},
            {"0100", {14, {}}},     {"0150", {13, {}}}, {"0175", {4, {2}}}, {"0190", {3, {}}},
            {"0205", {5, {3, 4}}},  {"0206", {2, {}}}, {"0210", {4, {}}},  {"0221", {3, {}}},
            {"0300", {7, {}}},      {"0305", {4, {}}}, {"0400", {3, {}}},  {"0450", {3, {}}},
            {"0460", {3, {}}},      {"0500", {7, {2}}}, {"0600", {4, {2}}},
            // Block C: documents with their details, items, totals and adjustments
            {"C100", {29, {10, 11}}}, {"C101", {4, {}}},  {"C105", {3, {}}},  {"C110", {3, {}}},
            {"C111", {3, {}}},        {"C112", {8, {7, 8}}}, {"C114", {6, {6}}}, {"C115", {10, {}}},
            {"C116", {6, {6}}},       {"C120", {6, {}}},  {"C130", {8, {}}},  {"C140", {7, {}}},
            {"C141", {4, {3}}},       {"C160", {7, {}}},  {"C165", {13, {}}}, {"C171", {3, {}}},  {"C172", {4, {}}},  {"C173", {8, {4, 5}}},
            {"C174", {4, {}}},        {"C175", {5, {}}},  {"C178", {4, {}}},  {"C179", {6, {}}},
            {"C180", {11, {}}},       {"C181", {21, {10}}}, {"C185", {18, {}}}, {"C186", {19, {13}}},
            {"C190", {12, {}}},       {"C191", {4, {}}},  {"C195", {3, {}}},  {"C197", {8, {}}},
            // Block C: consumer sales notes and fiscal printers
            {"C300", {11, {7}}}, {"C310", {2, {}}},  {"C320", {9, {}}},  {"C321", {10, {}}}, {"C330", {14, {}}},
            {"C350", {12, {5}}}, {"C370", {7, {}}},  {"C380", {16, {}}}, {"C390", {9, {}}},  {"C400", {5, {}}},
            {"C405", {7, {2}}},  {"C410", {3, {}}},  {"C420", {5, {}}},  {"C425", {7, {}}},  {"C430", {16, {}}},
            {"C460", {10, {5}}}, {"C465", {3, {}}},  {"C470", {11, {}}}, {"C480", {16, {}}}, {"C490", {8, {}}},
            {"C495", {15, {}}},
            // Block C: utility bills and their consolidations
            {"C510", {21, {}}},  {"C590", {11, {}}}, {"C591", {3, {}}},  {"C595", {3, {}}},  {"C597", {8, {}}},
            {"C600", {22, {9}}}, {"C601", {2, {}}},  {"C610", {17, {}}}, {"C690", {11, {}}}, {"C700", {9, {6, 7}}},
            {"C790", {11, {}}},  {"C791", {4, {}}},
            // Block C: CF-e of SAT equipment
            {"C800", {17, {5}}}, {"C810", {8, {}}},  {"C815", {14, {}}}, {"C850", {8, {}}},  {"C860", {6, {4}}},
            {"C870", {6, {}}},   {"C880", {14, {}}}, {"C890", {8, {}}},
            // Block D: transport documents and tickets
            {"D101", {4, {}}},   {"D110", {5, {}}},   {"D120", {5, {}}},   {"D130", {14, {}}},  {"D140", {14, {}}},
            {"D150", {11, {}}},  {"D160", {8, {}}},   {"D161", {8, {}}},   {"D162", {10, {5}}}, {"D170", {14, {}}},
            {"D180", {17, {16}}}, {"D190", {9, {}}},  {"D195", {3, {}}},   {"D197", {8, {}}},   {"D300", {20, {10}}},
            {"D301", {2, {}}},   {"D310", {5, {}}},   {"D350", {5, {}}},   {"D355", {7, {2}}},  {"D360", {3, {}}},
            {"D365", {5, {}}},   {"D370", {6, {}}},   {"D390", {11, {}}},  {"D400", {16, {8}}}, {"D410", {15, {7}}},
            {"D411", {2, {}}},   {"D420", {5, {}}},
            // Block D: communication documents (D600, D610 and D690 are never written)
            {"D500", {24, {10, 11}}}, {"D510", {20, {}}}, {"D530", {7, {3, 4}}}, {"D590", {11, {}}},
            {"D695", {9, {6, 7}}},    {"D696", {11, {}}}, {"D697", {4, {}}},
            // Block E: assessments of ICMS, ICMS-ST, DIFAL/FCP and IPI
            {"E100", {3, {2, 3}}},  {"E110", {15, {}}}, {"E111", {4, {}}},  {"E112", {6, {}}},
            {"E115", {4, {}}},      {"E200", {4, {3, 4}}}, {"E210", {15, {}}}, {"E220", {4, {}}},
            {"E230", {6, {}}},      {"E300", {4, {3, 4}}}, {"E311", {4, {}}}, {"E312", {6, {}}},
            {"E313", {10, {8}}},    {"E316", {10, {4}}}, {"E500", {4, {3, 4}}}, {"E510", {6, {}}},
            {"E520", {8, {}}},      {"E530", {7, {}}},  {"E531", {10, {7}}},
            // Block B: the ISS of Federal District taxpayers
            {"B020", {21, {10}}}, {"B025", {7, {}}}, {"B030", {12, {6}}}, {"B035", {7, {}}}, {"B350", {11, {}}},
            {"B420", {7, {}}},    {"B440", {6, {}}}, {"B460", {8, {}}},   {"B470", {15, {}}}, {"B500", {4, {}}},
            {"B510", {6, {}}},
            // Block G: the CIAP (G110, G125, G130 and G140 change with the layout version)
            {"G126", {9, {2, 3}}},
            // Block K: production and stock control (K220 changes with the period)
            {"K010", {2, {}}},      {"K100", {3, {2, 3}}}, {"K200", {6, {2}}},    {"K210", {6, {2, 3}}},
            {"K215", {3, {}}},      {"K230", {6, {2, 3}}}, {"K235", {5, {2}}},    {"K250", {4, {2}}},
            {"K255", {5, {2}}},     {"K260", {7, {4, 6}}}, {"K265", {4, {}}},     {"K270", {8, {2, 3}}},
            {"K275", {5, {}}},      {"K280", {7, {2}}},    {"K290", {4, {2, 3}}}, {"K291", {3, {}}},
            {"K292", {3, {}}},      {"K300", {2, {2}}},    {"K301", {3, {}}},     {"K302", {3, {}}},
            // Block H
            {"H011", {2, {}}}, {"H020", {4, {}}}, {"H030", {5, {}}},
            // Block 1
            {"1100", {12, {4, 7, 9, 10}}}, {"1105", {7, {6}}}, {"1110", {10, {6}}}, {"1200", {7, {}}},
            {"1210", {5, {}}},  {"1250", {6, {}}},  {"1255", {7, {}}},  {"1300", {11, {3}}},
            {"1310", {10, {}}}, {"1320", {11, {}}}, {"1350", {5, {}}},  {"1360", {3, {3}}},
            {"1370", {4, {}}},  {"1390", {2, {}}},  {"1400", {4, {}}},  {"1500", {27, {11, 12}}},
            {"1510", {21, {}}}, {"1600", {4, {}}},  {"1601", {6, {}}},  {"1700", {8, {}}},
            {"1710", {3, {}}},  {"1800", {10, {}}}, {"1900", {3, {}}},  {"1910", {3, {2, 3}}},
            {"1920", {13, {}}}, {"1921", {4, {}}},  {"1922", {6, {}}},  {"1923", {10, {7}}},
            {"1925", {4, {}}},  {"1926", {10, {4}}}, {"1960", {13, {}}}, {"1970", {12, {}}},
            {"1975", {5, {}}},  {"1980", {14, {}}},
            // Block 9
            {"9900", {3, {}}}, {"9990", {2, {}}}, {"9999", {2, {}}},
        };
        for (const char *bloco : {"0", "B", "C", "D", "E", "G", "H", "K", "1", "9"}) {
            r.insert(QString::fromLatin1(bloco) + "001", {2, {}});
            if (QString::fromLatin1(bloco) != u"9")
                r.insert(QString::fromLatin1(bloco) + "990", {2, {}});
        }
        return r;
    }();
    return m;
}

} // namespace leiautefiscal

// The shape of `reg` in a file with header `c`; campos 0 when the register is not in the table.
inline FormaRegistroFiscal FormaLeiauteFiscal(const QString &reg, const CabecalhoLeiaute &c)
{
    const bool v013 = c.COD_VER >= u"013";
    if (reg == u"0200") // CEST from 2017
        return {c.DT_INI >= QDate(2017, 1, 1) ? 13 : 12, {}};
    if (reg == u"0220") // COD_BARRA from layout 016
        return {c.COD_VER >= u"016" ? 4 : 3, {}};
    if (reg == u"H005") { // MOT_INV: profile D before layout 005; from it, for periods ending from July 2012
        const bool quatro = c.COD_VER < u"005" ? c.IND_PERFIL == u"D" : c.DT_FIN >= QDate(2012, 7, 1);
        return {quatro ? 4 : 3, {2}};
    }
    if (reg == u"H010") // VL_ITEM_IR from 2015
        return {c.DT_INI >= QDate(2015, 1, 1) ? 11 : 10, {}};
    if (reg == u"C170") // VL_ABAT_NT from layout 013
        return {v013 ? 38 : 37, {}};
    if (reg == u"C176") // the restitution group from 2017, VL_UNIT_RES_FCP_ST from layout 013
        return {c.DT_INI < QDate(2017, 1, 1) ? 9 : (v013 ? 27 : 26), {5}};
    if (reg == u"C177") // COD_INF_ITEM from layout 013, the IPI seal before
        return {v013 ? 2 : 3, {}};
    if (reg == u"C113") // CHV_DOCe from layout 011
        return {c.COD_VER >= u"011" ? 10 : 9, {9}};
    if (reg == u"C500") // the electronic bill fields from layout 014, the referenced document from 016
        return {c.COD_VER >= u"016" ? 40 : (c.COD_VER >= u"014" ? 33 : 27), {11, 12}};
    if (reg == u"C855" || reg == u"C895") // the CF-e observations exist from layout 017
        return {c.COD_VER >= u"017" ? 3 : 0, {}};
    if (reg == u"C857" || reg == u"C897")
        return {c.COD_VER >= u"017" ? 8 : 0, {}};
    if (reg == u"D100") // the origin and destination municipalities from 2018
        return {c.DT_INI >= QDate(2018, 1, 1) ? 25 : 23, {11, 12}};
    if (reg == u"D700") // the electronic communication bill from layout 017, the deductions from 019
        return {c.COD_VER >= u"019" ? 32 : (c.COD_VER >= u"017" ? 31 : 0), {9, 10}};
    if (reg == u"D750")
        return {c.COD_VER >= u"019" ? 17 : (c.COD_VER >= u"017" ? 16 : 0), {4}};
    if (reg == u"D730" || reg == u"D760")
        return {c.COD_VER >= u"017" ? 9 : 0, {}};
    if (reg == u"D731" || reg == u"D761")
        return {c.COD_VER >= u"017" ? 2 : 0, {}};
    if (reg == u"D735")
        return {c.COD_VER >= u"017" ? 3 : 0, {}};
    if (reg == u"D737")
        return {c.COD_VER >= u"017" ? 8 : 0, {}};
    if (reg == u"E113") // the key after the date in 003; from 004 last, and only from 2017
        return {c.COD_VER == u"003" || c.DT_INI >= QDate(2017, 1, 1) ? 10 : 9, {7}};
    if (reg == u"E116" || reg == u"E250") // MES_REF from layout 004
        return {c.COD_VER >= u"004" ? 10 : 9, {4}};
    if (reg == u"E240") // CHV_NFE from layout 005
        return {c.COD_VER >= u"005" ? 10 : 9, {7}};
    if (reg == u"E310") // DIFAL and FCP assessed apart for periods ending after 2016
        return {c.DT_FIN > QDate(2016, 12, 31) ? 22 : 14, {}};
    if (reg == u"1010") // the GIAF flags from layout 013, the restitution flag from 014
        return {c.COD_VER >= u"014" ? 14 : (v013 ? 13 : 10), {}};
    if (reg == u"1391") // the residue from layout 014, its three kinds from 018
        return {c.COD_VER >= u"018" ? 23 : (c.COD_VER >= u"014" ? 20 : 17), {2}};
    if (reg == u"K220") // QTD_DEST from 2018
        return {c.DT_INI >= QDate(2018, 1, 1) ? 6 : 5, {2}};
    if (reg == u"G110") // MODO_CIAP and SALDO_FN_ICMS in layout 003 only; none before it
        return {c.COD_VER < u"003" ? 0 : (c.COD_VER == u"003" ? 12 : 10), {2, 3}};
    if (reg == u"G125") // VL_PARC_APROP in layout 003 only; none before it
        return {c.COD_VER < u"003" ? 0 : (c.COD_VER == u"003" ? 11 : 10), {3}};
    if (reg == u"G130") // NUM_DA from layout 014; the documents need their G125 line
        return {c.COD_VER < u"003" ? 0 : (c.COD_VER >= u"014" ? 9 : 8), {8}};
    if (reg == u"G140") // the quantities and amounts from layout 014
        return {c.COD_VER < u"003" ? 0 : (c.COD_VER >= u"014" ? 9 : 3), {}};
    return leiautefiscal::fixos().value(reg);
}

// Empty when every line |REG|...| has the shape of its register in the layout of the file's
// header (the 0000 line, read first).
inline QStringList ConfereLeiauteFiscal(const QStringList &linhas)
{
    static const QRegularExpression data(QStringLiteral("^(|(0[1-9]|[12][0-9]|3[01])(0[1-9]|1[0-2])(19|20)[0-9]{2})$"));
    QStringList problemas;
    CabecalhoLeiaute cabecalho;
    for (const QString &l : linhas) {
        const QStringList campos = l.mid(1, l.size() - 2).split(u'|');
        if (campos.value(0) == u"0000")
            cabecalho = {campos.value(1), QDate::fromString(campos.value(3), QStringLiteral("ddMMyyyy")),
                         QDate::fromString(campos.value(4), QStringLiteral("ddMMyyyy")), campos.value(13)};
        const FormaRegistroFiscal forma = FormaLeiauteFiscal(campos.value(0), cabecalho);
        if (forma.campos == 0) {
            problemas << QStringLiteral("registro fora do leiaute: ") + l;
            continue;
        }
        if (campos.size() != forma.campos)
            problemas << QStringLiteral("%1 com %2 campos, o leiaute %3 tem %4: %5")
                             .arg(campos[0]).arg(campos.size()).arg(cabecalho.COD_VER).arg(forma.campos).arg(l);
        for (int n : forma.datas)
            if (!data.match(campos.value(n - 1)).hasMatch())
                problemas << QStringLiteral("%1 campo %2 não é data: %3").arg(campos[0]).arg(n).arg(l);
    }
    return problemas;
}

} // namespace spedfiscal
