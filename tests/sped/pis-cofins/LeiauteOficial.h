// The shape of the registers in the published EFD Contribuições layout (guide of the EFD
// Contribuições, registers of every block): how many fields
// each line carries and which of them are dates, checked on every file the tests write.
#pragma once

#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace testpiscofins {

// Checks the lines of a written file against two tables built in the code: one with the field
// count and date positions of each register, one with the parent of each register in blocks D, F,
// I, M and P. confereLeiaute looks up every line by its code, adjusts the expected count to the
// layout version and start date read from 0000, tests the dates, then passes the same lines to
// confereHierarquia. Both checks return a list of problems instead of stopping at the first, so a
// single run shows every mismatch. The lines must come in file order with 0000 first, because the
// version, the start date and the open parents are carried from line to line.
struct FormaRegistro {
    int campos;           // fields with REG itself
    QList<int> datas;     // numbers of the date fields (ddmmyyyy or empty)
};

// Built once, on the first call, and shared by reference afterwards. The counts are the base shape
// of each register; confereLeiaute replaces a few of them when the version or the period calls for
// it, so a count that varies between layouts needs a branch there too.
inline const QMap<QString, FormaRegistro> &leiaute()
{
    static const QMap<QString, FormaRegistro> m = [] {
        // Each entry is the code, the field count with the code included, and the date positions
        // counted from 1. For C100, {29, {10, 11}} means 29 fields with dates in the tenth and
        // eleventh, which are indexes 9 and 10 of the split line.
        QMap<QString, FormaRegistro> r{
            {"0000", {14, {6, 7}}}, {"0001", {2, {}}},  {"0035", {4, {}}},  {"0100", {14, {}}},
            {"0110", {5, {}}},      {"0111", {6, {}}},  {"0120", {3, {}}},  {"0140", {9, {}}},
            {"0145", {6, {}}},      {"0150", {13, {}}}, {"0190", {3, {}}},  {"0200", {12, {}}},
            {"0205", {5, {3, 4}}},  {"0206", {2, {}}},  {"0208", {4, {}}},  {"0400", {3, {}}},
            {"0450", {3, {}}},      {"0500", {9, {2}}}, {"0600", {4, {2}}}, {"0900", {15, {}}},
            {"A010", {2, {}}},      {"A100", {21, {10, 11}}}, {"A110", {3, {}}}, {"A111", {3, {}}},
            {"A120", {9, {5, 8}}},  {"A170", {18, {}}},
            {"C010", {3, {}}},      {"C100", {29, {10, 11}}}, {"C110", {3, {}}}, {"C111", {3, {}}},
            {"C120", {6, {}}},      {"C170", {37, {}}}, {"C175", {18, {}}}, {"C180", {8, {3, 4}}},
            {"C181", {11, {}}},     {"C185", {11, {}}}, {"C188", {3, {}}},  {"C190", {8, {3, 4}}},
            {"C191", {12, {}}},     {"C195", {12, {}}}, {"C198", {3, {}}},  {"C199", {6, {}}},
            {"C380", {8, {3, 4}}},  {"C381", {10, {}}}, {"C385", {10, {}}}, {"C395", {8, {7}}},
            {"C396", {14, {}}},     {"C400", {5, {}}},  {"C405", {7, {2}}}, {"C481", {10, {}}},
            {"C485", {10, {}}},     {"C489", {3, {}}},  {"C490", {4, {2, 3}}}, {"C491", {11, {}}},
            {"C495", {11, {}}},     {"C499", {3, {}}},
            {"C500", {15, {8, 9}}}, {"C501", {8, {}}},  {"C505", {8, {}}},  {"C509", {3, {}}},
            {"C600", {22, {9}}},    {"C601", {7, {}}},  {"C605", {7, {}}},  {"C609", {3, {}}},
            {"C860", {6, {4}}},     {"C870", {14, {}}}, {"C880", {13, {}}}, {"C890", {3, {}}},
            {"1010", {7, {7}}},     {"1011", {26, {6}}}, {"1020", {4, {4}}}, {"1050", {19, {2}}},
            {"1100", {18, {}}},     {"1101", {22, {8}}}, {"1102", {4, {}}},  {"1200", {11, {11}}},
            {"1210", {11, {5}}},    {"1220", {5, {}}},   {"1300", {8, {}}},  {"1500", {18, {}}},
            {"1501", {22, {8}}},    {"1502", {4, {}}},   {"1600", {11, {11}}}, {"1610", {11, {5}}},
            {"1620", {5, {}}},      {"1700", {8, {}}},   {"1800", {9, {8}}}, {"1809", {3, {}}},
            {"1900", {13, {}}},
            {"D010", {2, {}}},      {"D100", {23, {11, 12}}}, {"D101", {9, {}}}, {"D105", {9, {}}},
            {"D111", {3, {}}},      {"D200", {11, {9}}}, {"D201", {7, {}}},  {"D205", {7, {}}},
            {"D209", {3, {}}},      {"D300", {19, {8}}}, {"D309", {3, {}}},  {"D350", {23, {5}}},
            {"D359", {3, {}}},      {"D500", {22, {10, 11}}}, {"D501", {8, {}}}, {"D505", {8, {}}},
            {"D509", {3, {}}},      {"D600", {19, {8, 9}}}, {"D601", {9, {}}}, {"D605", {9, {}}},
            {"D609", {3, {}}},
            {"F010", {2, {}}},      {"F100", {19, {5}}}, {"F111", {3, {}}},  {"F120", {18, {}}},
            {"F129", {3, {}}},      {"F130", {21, {}}},  {"F139", {3, {}}},  {"F150", {14, {}}},
            {"F200", {22, {8}}},    {"F205", {18, {}}},  {"F210", {11, {}}}, {"F211", {3, {}}},
            {"F500", {16, {}}},     {"F509", {3, {}}},   {"F510", {16, {}}}, {"F519", {3, {}}},
            {"F525", {11, {}}},     {"F550", {16, {}}},  {"F559", {3, {}}},  {"F560", {16, {}}},
            {"F569", {3, {}}},      {"F600", {11, {3}}}, {"F700", {8, {}}},  {"F800", {9, {3}}},
            {"I010", {4, {}}},      {"I100", {12, {}}},  {"I199", {3, {}}},  {"I200", {6, {}}},
            {"I299", {3, {}}},      {"I300", {5, {}}},   {"I399", {3, {}}},
            {"M100", {15, {}}},     {"M105", {10, {}}},  {"M110", {7, {7}}}, {"M115", {9, {6}}},
            {"M200", {13, {}}},     {"M205", {4, {}}},   {"M210", {13, {}}}, {"M211", {6, {}}},
            {"M215", {10, {7}}},    {"M220", {7, {7}}},  {"M225", {9, {6}}}, {"M230", {7, {}}},
            {"M300", {8, {8}}},     {"M350", {6, {}}},   {"M400", {5, {}}},  {"M410", {5, {}}},
            {"M500", {15, {}}},     {"M505", {10, {}}},  {"M510", {7, {7}}}, {"M515", {9, {6}}},
            {"M600", {13, {}}},     {"M605", {4, {}}},   {"M610", {13, {}}}, {"M611", {6, {}}},
            {"M615", {10, {7}}},    {"M620", {7, {7}}},  {"M625", {9, {6}}}, {"M630", {7, {}}},
            {"M700", {8, {8}}},     {"M800", {5, {}}},   {"M810", {5, {}}},
            {"P010", {2, {}}},      {"P100", {12, {2, 3}}}, {"P110", {5, {}}}, {"P199", {3, {}}},
            {"P200", {7, {}}},      {"P210", {7, {7}}},
            {"9900", {3, {}}},
        };
        // Opening and closing registers have the same two fields in each of the ten blocks, so
        // they are generated: "C" gives C001 and C990. 0001 is also in the table above, and
        // inserting it again just stores the same shape.
        for (const char *bloco : {"0", "A", "C", "D", "F", "I", "M", "P", "1", "9"}) {
            r.insert(QString(bloco) + "001", {2, {}});
            r.insert(QString(bloco) + "990", {2, {}});
        }
        r.insert("9999", {2, {}});
        return r;
    }();
    return m;
}

// The parent of every register of blocks D, F, I, M and P in the layout's hierarchy (their
// opening registers included, as the parents of the first level).
inline const QMap<QString, QString> &paisDFIMP()
{
    // Maps child to parent, the direction confereHierarquia needs. An opening register such as
    // D001 appears only as a value, never as a key, so it has to be handled before the lookup.
    static const QMap<QString, QString> m = [] {
        QMap<QString, QString> r;
        // Lets the table be written from parent to children while storing the reverse. A code can
        // have one parent only: listing it under a second one would overwrite the first.
        const auto filhos = [&r](const char *pai, std::initializer_list<const char *> codigos) {
            for (const char *c : codigos)
                r.insert(c, pai);
        };
        filhos("D001", {"D010"});
        filhos("D010", {"D100", "D200", "D300", "D350", "D500", "D600"});
        filhos("D100", {"D101", "D105", "D111"});
        filhos("D200", {"D201", "D205", "D209"});
        filhos("D300", {"D309"});
        filhos("D350", {"D359"});
        filhos("D500", {"D501", "D505", "D509"});
        filhos("D600", {"D601", "D605", "D609"});
        filhos("F001", {"F010"});
        filhos("F010", {"F100", "F120", "F130", "F150", "F200", "F500", "F510", "F525", "F550", "F560", "F600", "F700", "F800"});
        filhos("F100", {"F111"});
        filhos("F120", {"F129"});
        filhos("F130", {"F139"});
        filhos("F200", {"F205", "F210", "F211"});
        filhos("F500", {"F509"});
        filhos("F510", {"F519"});
        filhos("F550", {"F559"});
        filhos("F560", {"F569"});
        filhos("I001", {"I010"});
        filhos("I010", {"I100"});
        filhos("I100", {"I199", "I200"});
        filhos("I200", {"I299", "I300"});
        filhos("I300", {"I399"});
        // Block M has no establishment level like D010 or F010; its main registers hang directly
        // on M001.
        filhos("M001", {"M100", "M200", "M300", "M350", "M400", "M500", "M600", "M700", "M800"});
        filhos("M100", {"M105", "M110"});
        filhos("M110", {"M115"});
        filhos("M200", {"M205", "M210"});
        filhos("M210", {"M211", "M215", "M220", "M230"});
        filhos("M220", {"M225"});
        filhos("M400", {"M410"});
        filhos("M500", {"M505", "M510"});
        filhos("M510", {"M515"});
        filhos("M600", {"M605", "M610"});
        filhos("M610", {"M611", "M615", "M620", "M630"});
        filhos("M620", {"M625"});
        filhos("M800", {"M810"});
        // P200 is a sibling of P010, not its child, so it closes the open establishment when it
        // appears.
        filhos("P001", {"P010", "P200"});
        filhos("P010", {"P100"});
        filhos("P100", {"P110", "P199"});
        filhos("P200", {"P210"});
        return r;
    }();
    return m;
}

// Empty when every register of blocks D, F, I, M and P stands below its parent: after the parent's
// line, with only the parent's other descendants in between.
inline QStringList confereHierarquia(const QStringList &linhas)
{
    QStringList problemas;
    // Works as a stack where each register is the child of the one before it. After D001, D010,
    // D100 and D101, a D200 has parent D010, so D101 and D100 are dropped and the path becomes
    // D001, D010, D200. A D101 arriving next would be reported, as D100 is no longer open.
    QStringList caminho; // the open registers, the opening register of the block first
    for (const QString &l : linhas) {
        // Skips the leading bar and takes the four characters of the code. The line must have at
        // least one character after the bar, since the next test reads the first letter.
        const QString reg = l.mid(1, 4);
        if (!QStringLiteral("DFIMP").contains(reg.at(0)))
            continue;
        // An opening or closing register restarts the path whatever was open before. After D990
        // the path holds only D990, which is nobody's parent, so a further D register is reported.
        if (reg.endsWith(u"001") || reg.endsWith(u"990")) {
            caminho = {reg};
            continue;
        }
        const QString pai = paisDFIMP().value(reg);
        // Closes registers until the parent is on top. A code absent from the parent table gets an
        // empty parent, which matches nothing, so the whole path is dropped and the line is
        // reported.
        while (!caminho.isEmpty() && caminho.last() != pai)
            caminho.removeLast();
        if (caminho.isEmpty()) {
            // The path stays empty after a problem, so the following registers of the block are
            // reported too, until the next opening or closing register.
            problemas << QString("%1 fora do registro pai %2: %3").arg(reg, pai, l);
            continue;
        }
        caminho << reg;
    }
    return problemas;
}

// Empty when every line has the shape of its register in the layout and stands below its parent.
inline QStringList confereLeiaute(const QStringList &linhas)
{
    // Accepts an empty field or eight digits with day 01 to 31, month 01 to 12 and year 1900 to
    // 2099. The parts are tested separately, not as a calendar date, so 31022014 matches.
    static const QRegularExpression data("^(|(0[1-9]|[12][0-9]|3[01])(0[1-9]|1[0-2])(19|20)[0-9]{2})$");
    QStringList problemas;
    QString versao;
    QDate inicio;
    for (const QString &l : linhas) {
        // Drops the first and last characters, the outer bars, so that they don't yield empty
        // fields: |0001|0| splits into two fields, 0001 and 0.
        const QStringList campos = l.mid(1, l.size() - 2).split(u'|');
        const auto forma = leiaute().constFind(campos.value(0));
        if (forma == leiaute().constEnd()) {
            problemas << "registro fora do leiaute: " + l;
            continue;
        }
        // The version and start date stay in force for all later lines. Before a 0000 line the
        // version is empty, which sorts below any code, and the date is invalid, which sorts
        // before any real date, so the older counts would apply.
        if (campos[0] == u"0000") {
            versao = campos.value(1);
            inicio = QDate::fromString(campos.value(5), QStringLiteral("ddMMyyyy"));
        }
        // Layouts 001 and 002 had no regime of the cumulative incidence in 0110; the key of the
        // electronic utility bill joined C500 in layout 006.
        int esperado = forma->campos;
        // Versions are compared as text, which gives numeric order because the codes are three
        // digits padded with zeros. These branches change the expected count only; the date
        // positions still come from the table.
        if (campos[0] == u"0110" && versao < u"003")
            esperado = 4;
        else if (campos[0] == u"C500" && versao < u"006")
            esperado = 14;
        // The base adjustments of M210 and M610 came with layout 005 (3.10); the key of the
        // electronic communication document joined D500 in April 2025.
        else if ((campos[0] == u"M210" || campos[0] == u"M610") && versao >= u"005")
            esperado = 16;
        else if (campos[0] == u"D500" && inicio >= QDate(2025, 4, 1))
            esperado = 23;
        if (campos.size() != esperado)
            problemas << QString("%1 com %2 campos, o leiaute tem %3: %4").arg(campos[0]).arg(campos.size()).arg(esperado).arg(l);
        // A date field beyond the end of a short line reads as empty and passes here; the count
        // check above has already reported that line.
        for (int n : forma->datas)
            if (!data.match(campos.value(n - 1)).hasMatch())
                problemas << QString("%1 campo %2 não é data: %3").arg(campos[0]).arg(n).arg(l);
    }
    // The hierarchy check runs over all lines, including those skipped above as unknown, so a line
    // may be reported twice for different reasons.
    return problemas + confereHierarquia(linhas);
}

} // namespace testpiscofins
