// The status texts of the fiscal documents and the authorisation answers' statuses.
#include "fiscal/Situacao.h"

#include <QStringList>

namespace fiscal {

namespace {

// Groups the authority's codes once, so the NF-e digits and the NFC-e letters are both derived
// from the same table and cannot disagree: code 150 becomes Autorizada, which is then stored as
// "2" or as "T".
enum class Classe { Autorizada, Cancelada, Denegada, Duplicada, Inutilizada, Nenhuma };

Classe classeDaAutorizacao(int cStat)
{
    switch (cStat) {
    case 100:
    case 150: return Classe::Autorizada;
    case 101:
    case 135:
    case 151:
    case 155:
    case 218: return Classe::Cancelada;
    case 110:
    case 301:
    case 302:
    case 303: return Classe::Denegada;
    case 204:
    case 539: return Classe::Duplicada;
    case 206: return Classe::Inutilizada;
    default: return Classe::Nenhuma;
    }
}

// The two lists are parallel: the position of the status picks the text, so an entry added to one
// needs its partner at the same index in the other. For NF-e, "3" is at index 2 and gives
// "CANCELADA"; an unknown status gives an empty text.
QString texto(const QStringList &codigos, const QStringList &textos, const QString &situacao)
{
    const qsizetype i = codigos.indexOf(situacao);
    return i < 0 ? QString() : textos.at(i);
}

// The order here fixes the order of the texts in TextoLista; "G" is fifth, as is "GRAVADO".
const QStringList &letrasNFCe()
{
    static const QStringList letras{QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("I"),
                                    QStringLiteral("G"), QStringLiteral("O"), QStringLiteral("X")};
    return letras;
}

} // namespace

QString SituacaoNFe::Texto(const QString &situacao)
{
    static const QStringList digitos{Aberta, Transmitida, Cancelada, Duplicidade, Inutilizada, Denegada, Contingencia};
    static const QStringList textos{QStringLiteral("ABERTA"),      QStringLiteral("TRANSMITIDA"),
                                    QStringLiteral("CANCELADA"),   QStringLiteral("DUPLICIDADE"),
                                    QStringLiteral("INUTILIZADA"), QStringLiteral("DENEGADA"),
                                    QStringLiteral("CONTINGÊNCIA")};
    return texto(digitos, textos, situacao);
}

QString SituacaoNFCe::TextoLista(const QString &situacao)
{
    static const QStringList textos{QStringLiteral("TRANSMITIDO"), QStringLiteral("DUPLICIDADE"),
                                    QStringLiteral("CANCELADO"),   QStringLiteral("INUTILIZADO"),
                                    QStringLiteral("GRAVADO"),     QStringLiteral("OFF Line"),
                                    QStringLiteral("DENEGADO")};
    return texto(letrasNFCe(), textos, situacao);
}

// Only the offline text is in mixed case, so it alone is upper-cased.
QString SituacaoNFCe::TextoRelatorio(const QString &situacao)
{
    const QString t = TextoLista(situacao);
    return situacao == OffLine ? t.toUpper() : t;
}

// An empty result means the code settles no status, so the caller must test it before storing: 204
// gives "4", while 999 gives nothing.
std::optional<QString> SituacaoNFeDaAutorizacao(int cStat)
{
    switch (classeDaAutorizacao(cStat)) {
    case Classe::Autorizada: return SituacaoNFe::Transmitida;
    case Classe::Cancelada: return SituacaoNFe::Cancelada;
    case Classe::Denegada: return SituacaoNFe::Denegada;
    case Classe::Duplicada: return SituacaoNFe::Duplicidade;
    case Classe::Inutilizada: return SituacaoNFe::Inutilizada;
    case Classe::Nenhuma: break;
    }
    return std::nullopt;
}

// Turns the same classes as the NF-e mapping into letters: 302 is Denegada and gives "X".
std::optional<QString> SituacaoNFCeDaAutorizacao(int cStat)
{
    switch (classeDaAutorizacao(cStat)) {
    case Classe::Autorizada: return SituacaoNFCe::Transmitido;
    case Classe::Cancelada: return SituacaoNFCe::Cancelado;
    case Classe::Denegada: return SituacaoNFCe::Denegado;
    case Classe::Duplicada: return SituacaoNFCe::Duplicidade;
    case Classe::Inutilizada: return SituacaoNFCe::Inutilizado;
    case Classe::Nenhuma: break;
    }
    return std::nullopt;
}

} // namespace fiscal
