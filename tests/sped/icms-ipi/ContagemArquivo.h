// Recounts an EFD file from its bytes alone and lists every disagreement with its own totals:
// line shape, CR LF, the x990 of each block, the 9900 rows, 9990 and 9999.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QStringList>

namespace testsped {

// A file that can't be opened gives the same empty bytes as an empty one. confereArquivo then
// reports a missing final CR LF and one malformed line, so a failed read doesn't pass.
inline QByteArray leArquivo(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty when the file agrees with itself.
inline QStringList confereArquivo(const QByteArray &bytes)
{
    QStringList problemas;
    if (!bytes.endsWith("\r\n"))
        problemas << "o arquivo não termina em CR LF";
    // The final CR LF is cut off first, or the split would add an empty line at the end and the
    // line total would be one too high.
    const QList<QByteArray> cruas = bytes.chopped(bytes.endsWith("\r\n") ? 2 : 0).split('\n');
    QStringList linhas;
    for (const QByteArray &l : cruas) {
        // The last line lost its CR in that cut, so it is exempt. Comparing addresses picks out
        // that one element, even if another line has the same text.
        if (&l != &cruas.last() && !l.endsWith('\r'))
            problemas << "linha sem CR LF: " + QString::fromLatin1(l);
        linhas << QString::fromLatin1(l.endsWith('\r') ? l.chopped(1) : l);
    }
    QMap<QString, int> porRegistro;
    QMap<QString, int> declarado9900;
    QMap<QChar, int> porBloco;
    int linha = 0;
    for (const QString &l : linhas) {
        ++linha;
        if (!l.startsWith('|') || !l.endsWith('|') || l.size() < 3) {
            problemas << QString("linha %1 mal formada: %2").arg(linha).arg(l);
            continue;
        }
        // Without the outer bars, |9900|K235|2| gives 9900, K235 and 2.
        const QStringList campos = l.mid(1, l.size() - 2).split('|');
        const QString reg = campos.value(0);
        porRegistro[reg] += 1;
        porBloco[reg.at(0)] += 1;
        // Checked as the closing line is met, itself included, so lines of the block placed after
        // it are not in the count. 9990 is left for later because 9999 still follows it and
        // belongs to block 9.
        if (reg.endsWith("990") && reg != "9990" && campos.value(1).toInt() != porBloco[reg.at(0)])
            problemas << QString("%1 declara %2 linhas, o bloco tem %3").arg(reg, campos.value(1)).arg(porBloco[reg.at(0)]);
        if (reg == "9900")
            declarado9900[campos.value(1)] = campos.value(2).toInt();
        if (reg == "9999" && campos.value(1).toInt() != linhas.size())
            problemas << QString("9999 declara %1 linhas, o arquivo tem %2").arg(campos.value(1)).arg(linhas.size());
    }
    if (porRegistro.value("9990") == 1) {
        const int bloco9 = porBloco['9'];
        for (const QString &l : linhas)
            if (l.startsWith("|9990|") && l.mid(6).chopped(1).toInt() != bloco9)
                problemas << QString("9990 declara %1, o bloco 9 tem %2").arg(l.mid(6).chopped(1)).arg(bloco9);
    }
    // The default of -1 can't equal a real count, so a register without a 9900 row is reported.
    for (auto it = porRegistro.begin(); it != porRegistro.end(); ++it)
        if (declarado9900.value(it.key(), -1) != it.value())
            problemas << QString("9900 de %1: %2, no arquivo %3").arg(it.key()).arg(declarado9900.value(it.key(), -1)).arg(it.value());
    // The other direction: a row for a register that has no line at all, even one that declares
    // zero.
    for (auto it = declarado9900.begin(); it != declarado9900.end(); ++it)
        if (!porRegistro.contains(it.key()))
            problemas << QString("9900 lista %1, ausente do arquivo").arg(it.key());
    return problemas;
}

} // namespace testsped
