// Typed readers of the nodes of a service answer.
#include "documents/dfe/DAZuXmlWriter.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/Leitor.h"
#include "platform/base/Error.h"

#include <QRegularExpression>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

// Dates and times by the field reader's own rules, on the text alone.
QVariant dataPeloLeitor(TpcnTipoCampo tipo, const QString &texto)
{
    TLeitor leitor;
    // The field reader finds a value by its tag, so the bare text is wrapped in a throwaway
    // element with the same name that rCampo is asked for.
    leitor.Grupo = u"<v>"_s + texto + u"</v>"_s;
    return leitor.rCampo(tipo, u"v"_s);
}

QVariant inteiro(TDAZuTipoCampoXml tipo, const QString &texto)
{
    // The sign is kept: a negative value read as positive would be a different value.
    static const QRegularExpression forma(u"^[+-]?[0-9]+$"_s);
    bool ok = forma.match(texto).hasMatch();
    // toLongLong clears ok on overflow, so too many digits end as 0, just like text the pattern
    // refused, such as "12a" or an empty string.
    const qlonglong v = ok ? texto.toLongLong(&ok) : 0;
    // A number outside 32 bits becomes 0 instead of being cut: "3000000000" gives 0 as xcInt but
    // 3000000000 as xcInt64.
    if (tipo == xcInt)
        return ok && v >= INT32_MIN && v <= INT32_MAX ? int(v) : 0;
    return ok ? v : qlonglong(0);
}

QVariant data(TDAZuTipoCampoXml tipo, const QString &texto)
{
    const bool comHora = tipo == xcDatHor || tipo == xcDatHorCFe;
    // Empty text and dates such as "0000-00-00" mean no date. The null value is still a QDateTime
    // or a QDate according to the type asked for.
    if (texto.isEmpty() || texto.startsWith(u"0000"_s))
        return comHora ? QVariant(QDateTime()) : QVariant(QDate());
    switch (tipo) {
    // The cut drops a time that follows the date: "2024-05-10T08:30:00" is read as "2024-05-10".
    case xcDat: return dataPeloLeitor(tcDat, texto.left(10));
    case xcDatHor: // a date without its time is that day at midnight
        return texto.size() <= 10 ? QDateTime(dataPeloLeitor(tcDat, texto).toDate(), QTime(0, 0))
                                  : dataPeloLeitor(tcDatHor, texto);
    case xcDatCFe: return dataPeloLeitor(tcDatCFe, texto.left(8));
    case xcDatHorCFe: return dataPeloLeitor(tcDatHorCFe, texto);
    case xcDatVcto: return dataPeloLeitor(tcDatVcto, texto.left(10));
    default: { // xcDatMesDiaAno: month, day, year
        const QDate d = QDate::fromString(texto.left(10), u"MM/dd/yyyy"_s);
        if (!d.isValid())
            throw base::Error(u"Node <v>: \"%1\" não é uma data válida."_s.arg(texto));
        return d;
    }
    }
}

} // namespace

QVariant LerConteudoNo(const TDAZuXmlNode *no, TDAZuTipoCampoXml tipo)
{
    // ConteudoNo gives empty text for nullptr, so a missing node needs no test of its own and
    // takes the empty-text result of its type below.
    const QString texto = TrimFiscal(ConteudoNo(no));
    switch (tipo) {
    case xcStr:
    case xcEsp:
    case xcStrOrig:
    case xcNumStr: return texto;
    case xcInt:
    case xcInt64: return inteiro(tipo, texto);
    case xcDat:
    case xcDatHor:
    case xcDatCFe:
    case xcDatHorCFe:
    case xcDatVcto:
    case xcDatMesDiaAno: return data(tipo, texto);
    // The decimal types share one path: the number of places in the type plays no part in reading,
    // and unreadable text gives 0.0.
    case xcDe2: case xcDe3: case xcDe4: case xcDe5: case xcDe6: case xcDe7: case xcDe8: case xcDe10: {
        QString canonico;
        return NumeroDeTexto(texto, canonico) ? canonico.toDouble() : 0.0;
    }
    // An empty time is midnight, which is a valid QTime, whereas an empty date comes back null.
    case xcHor: return texto.isEmpty() ? QTime(0, 0) : dataPeloLeitor(tcHor, texto);
    case xcHorCFe: return texto.isEmpty() ? QTime(0, 0) : dataPeloLeitor(tcHorCFe, texto);
    case xcBoolStr: return texto.toLower() == u"true";
    }
    // The cases above cover the whole enumeration, so this is reached only by a number cast to the
    // type from outside it.
    throw base::Error(u"Node <"_s + NomeLocal(no) + u"> com conteúdo inválido. "_s + texto);
}

QString LerConteudoAtributo(const TDAZuXmlNode *no, const QString &nome)
{
    return TrimFiscal(AtributoNo(no, nome));
}

QString LerCNPJCPF(const TDAZuXmlNode *no)
{
    const QString cnpj = LerTexto(no, u"CNPJ"_s);
    return cnpj.isEmpty() ? LerTexto(no, u"CPF"_s) : cnpj;
}

void LerSignature(const TDAZuXmlNode *no, TSignature &assinatura)
{
    // Without a signature node the caller's structure keeps whatever it held before.
    if (!no)
        return;
    // Children are matched by local name, so a prefixed signature reads the same as an unprefixed
    // one. The algorithm names are not read back.
    const TDAZuXmlNode *reference = FilhoPorNome(FilhoPorNome(no, u"SignedInfo"_s), u"Reference"_s);
    assinatura.URI = LerConteudoAtributo(reference, u"URI"_s);
    assinatura.DigestValue = LerTexto(reference, u"DigestValue"_s);
    assinatura.SignatureValue = LerTexto(no, u"SignatureValue"_s);
    assinatura.X509Certificate = LerTexto(FilhoPorNome(FilhoPorNome(no, u"KeyInfo"_s), u"X509Data"_s),
                                          u"X509Certificate"_s);
}

QString LerTexto(const TDAZuXmlNode *pai, const QString &nome)
{
    return LerConteudoNo(FilhoPorNome(pai, nome), xcStr).toString();
}

int LerInteiro(const TDAZuXmlNode *pai, const QString &nome)
{
    // A missing child, an empty one and an unreadable number all come back as 0, so a caller that
    // must tell them apart has to look for the child itself.
    return LerConteudoNo(FilhoPorNome(pai, nome), xcInt).toInt();
}

QDateTime LerDataHora(const TDAZuXmlNode *pai, const QString &nome)
{
    return LerConteudoNo(FilhoPorNome(pai, nome), xcDatHor).toDateTime();
}

} // namespace dfe
