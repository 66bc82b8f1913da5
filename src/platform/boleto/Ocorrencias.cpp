// Looking up a return occurrence code in a bank's table.
#include "platform/boleto/Ocorrencias.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/boleto/Registro.h"

#include <QHash>

namespace boleto {

// The table is scanned in order and the first equal code wins. The comparison is exact, so "2"
// does not find an entry "02".
Ocorrencia ocorrenciaRetorno(std::initializer_list<CodigoOcorrencia> tabela, const QString &codigo)
{
    Ocorrencia o;
    o.Codigo = codigo;
    for (const CodigoOcorrencia &c : tabela) {
        if (codigo == QLatin1String(c.codigo)) {
            o.Tipo = c.tipo;
            o.Descricao = QString::fromUtf8(c.descricao);
            return o;
        }
    }
    o.Tipo = TipoOcorrencia::toRetornoOcorrenciaDesconhecida;
    o.Descricao = QStringLiteral("Ocorrência desconhecida: %1").arg(codigo);
    return o;
}

// Cuts the field into pieces of `tamanho`, which must be above zero for the loop to advance.
// "03000816" gives 03, 08 and 16, and an incomplete piece at the end is ignored.
QStringList motivos(const QString &campo, int tamanho)
{
    QStringList out;
    for (qsizetype i = 0; i + tamanho <= campo.size(); i += tamanho) {
        const QString m = campo.mid(i, tamanho).trimmed();
        if (!m.isEmpty() && m != QString(m.size(), u'0'))
            out << m;
    }
    return out;
}

// `cnab400` changes only the code for stopping a protest; the other codes are shared by both
// layouts.
QString codigoRemessa(TipoOcorrencia tipo, bool cnab400)
{
    switch (tipo) {
    case TipoOcorrencia::toRemessaRegistrar: return QStringLiteral("01");
    case TipoOcorrencia::toRemessaBaixar: return QStringLiteral("02");
    case TipoOcorrencia::toRemessaConcederAbatimento: return QStringLiteral("04");
    case TipoOcorrencia::toRemessaCancelarAbatimento: return QStringLiteral("05");
    case TipoOcorrencia::toRemessaAlterarVencimento: return QStringLiteral("06");
    case TipoOcorrencia::toRemessaProtestar: return QStringLiteral("09");
    case TipoOcorrencia::toRemessaSustarProtesto: return cnab400 ? QStringLiteral("18") : QStringLiteral("10");
    default: break;
    }
    throw base::Error(QStringLiteral("Ocorrência de remessa não suportada pelo banco: %1").arg(int(tipo)));
}

QString codigoEspecie400(const QString &especieDoc)
{
    static const QHash<QString, QString> codigos{
        {QStringLiteral("DM"), QStringLiteral("01")}, {QStringLiteral("NP"), QStringLiteral("02")},
        {QStringLiteral("NS"), QStringLiteral("03")}, {QStringLiteral("RC"), QStringLiteral("05")},
        {QStringLiteral("LC"), QStringLiteral("10")}, {QStringLiteral("ND"), QStringLiteral("11")},
        {QStringLiteral("DS"), QStringLiteral("12")}};
    const QString e = especieDoc.trimmed().toUpper();
    // A kind that is already numeric is kept as its last two digits: "1" becomes "01" and "012"
    // becomes "12". The empty text also equals its own digits, so it is excluded here and ends as
    // "99" instead of "00".
    if (base::onlyDigits(e) == e && !e.isEmpty())
        return e.rightJustified(2, u'0').right(2);
    return codigos.value(e, QStringLiteral("99"));
}

int tipoInscricao(const QString &cnpjcpf)
{
    // Punctuation is dropped before counting, so a formatted CPF still has 11 characters. An empty
    // document gives 1.
    return caracteresInscricao(cnpjcpf).size() > 11 ? 2 : 1;
}

} // namespace boleto
