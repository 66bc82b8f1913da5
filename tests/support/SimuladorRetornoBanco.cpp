// The bank's CNAB 240 return, written by the layout's positions.
#include "support/SimuladorRetornoBanco.h"

#include <QList>
#include <QStringList>

namespace testsupport {
namespace {

// A line of 240 blanks with fields put at the layout's 1-based positions.
class Linha {
public:
    Linha() : m_s(240, u' ') {}
    Linha &em(int posicao, const QString &texto)
    {
        // Position 1 is index 0. As many characters are replaced as are written, so the line stays
        // at 240 while the field ends within it. Text longer than its field is not cut and covers
        // the next columns.
        m_s.replace(posicao - 1, texto.size(), texto);
        return *this;
    }
    // A value with two decimals in `tamanho` digits.
    Linha &valor(int posicao, int tamanho, const QString &decimal)
    {
        // Rounding absorbs the binary fraction: "0.29" times 100 is slightly under 29 and still
        // gives 29 cents.
        const qint64 centavos = qRound64(decimal.toDouble() * 100);
        return em(posicao, QString::number(centavos).rightJustified(tamanho, u'0'));
    }
    QString s() const { return m_s; }

private:
    QString m_s;
};

QString data(const QDate &d)
{
    return d.toString(QStringLiteral("ddMMyyyy"));
}

} // namespace

// Writes the two headers, a T and U pair per answered title and the two trailers. Answers and
// segments P are paired by index, so a surplus on either side is dropped.
QByteArray retornoCnab240(const QByteArray &remessa, const QVector<RespostaTitulo> &respostas, int numeroArquivo, const QDate &geracao)
{
    QList<QByteArray> segmentosP;
    for (QByteArray l : remessa.split('\n')) {
        l.chop(l.endsWith('\r') ? 1 : 0);
        // The size test comes first, so the at calls never reach past a short line, such as the
        // empty one after the last line break.
        if (l.size() == 240 && l.at(7) == '3' && l.at(13) == 'P')
            segmentosP << l;
    }
    const QString banco = QString::fromLatin1(remessa.left(3));
    QStringList linhas;
    linhas << Linha().em(1, banco).em(4, "0000").em(8, "0").em(143, "2").em(144, data(geracao)).em(152, "083000")
                  .em(158, QString::number(numeroArquivo).rightJustified(6, u'0')).s();
    linhas << Linha().em(1, banco).em(4, "0001").em(8, "1").em(9, "T").s();
    int seq = 0;
    for (int i = 0; i < respostas.size() && i < segmentosP.size(); ++i) {
        const QString p = QString::fromLatin1(segmentosP[i]);
        const RespostaTitulo &r = respostas[i];
        // mid counts from 0, so mid(37, 20) is columns 38 to 57.
        const QString nosso = r.nossoNumero.isEmpty() ? p.mid(37, 20) : r.nossoNumero.leftJustified(20, u' ');
        linhas << Linha().em(1, banco).em(4, "0001").em(8, "3").em(9, QString::number(++seq).rightJustified(5, u'0')).em(14, "T")
                      .em(16, r.ocorrencia).em(38, nosso).em(58, "1").em(59, p.mid(62, 15)).em(74, p.mid(77, 8)).em(82, p.mid(85, 15))
                      .em(97, "001").em(100, "000019").em(106, p.mid(195, 25)).valor(199, 15, r.tarifa)
                      .em(214, r.motivos.leftJustified(10, u' ')).s();
        // seq runs on through both segments: title 1 takes 1 and 2, title 2 takes 3 and 4.
        linhas << Linha().em(1, banco).em(4, "0001").em(8, "3").em(9, QString::number(++seq).rightJustified(5, u'0')).em(14, "U")
                      .em(16, r.ocorrencia).valor(18, 15, r.juros).valor(33, 15, "0").valor(48, 15, "0").valor(63, 15, "0")
                      .valor(78, 15, r.pago).valor(93, 15, r.recebido).valor(108, 15, "0").valor(123, 15, "0")
                      .em(138, data(r.data)).em(146, data(r.data)).s();
    }
    // The batch total adds its own header and trailer to seq, and the file total below adds two
    // more: two titles give 4, then 6 and 8.
    linhas << Linha().em(1, banco).em(4, "0001").em(8, "5").em(18, QString::number(seq + 2).rightJustified(6, u'0')).s();
    linhas << Linha().em(1, banco).em(4, "9999").em(8, "9").em(18, "000001").em(24, QString::number(seq + 4).rightJustified(6, u'0')).s();
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

} // namespace testsupport
