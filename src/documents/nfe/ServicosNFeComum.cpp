// Small helpers the NF-e services share.
#include "documents/nfe/ServicosNFeComum.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"

namespace nfe::servicos {

using namespace Qt::StringLiterals;

// Two decimals with a point, whatever the locale: 4.0 gives "4.00" and 3.1 gives "3.10".
QString versaoTexto(double versao)
{
    return QString::number(versao, 'f', 2);
}

QString dataHoraLog(const QDateTime &d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString();
}

QString ambienteCodigo(dfe::TpcnTipoAmbiente tpAmb)
{
    return tpAmb == dfe::taProducao ? u"1"_s : u"2"_s;
}

dfe::TpcnTipoAmbiente ambienteDe(dfe::TDAZuTipoAmbiente a)
{
    return a == dfe::TDAZuTipoAmbiente::taProducao ? dfe::taProducao : dfe::taHomologacao;
}

// The byte-order mark goes before the test for "<?xml", which it would otherwise hide. A
// declaration with no closing "?>" is left in place.
QString semDeclaracao(const QString &xml)
{
    QString texto = xml.trimmed();
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    if (texto.startsWith(u"<?xml"_s)) {
        const qsizetype fim = texto.indexOf(u"?>"_s);
        if (fim >= 0)
            texto = texto.mid(fim + 2).trimmed();
    }
    return texto;
}

// The key is cut to its digits before the comparison, so a formatted key also finds its note;
// among equal keys the first note wins. The pointer leads into `notas`, which keeps ownership.
NotaFiscal *notaDaChave(TNotasFiscais &notas, const QString &chave)
{
    const QString procurada = dfe::ChaveAcessoSemFormatacao(chave);
    for (int i = 0; i < notas.Count(); ++i)
        if (notas[i].NumID() == procurada)
            return &notas[i];
    return nullptr;
}

// The state part of the endpoint section: the contingency authority in SVC, else the state.
QString autorizador(TConfiguracoesNFe &conf, int cUF)
{
    if (conf.Geral().FormaEmissao == dfe::teSVCAN)
        return u"SVC-AN"_s;
    if (conf.Geral().FormaEmissao == dfe::teSVCRS)
        return u"SVC-RS"_s;
    return dfe::CodigoUFToUF(cUF);
}


// For `<a x="1">5</a>` and the name "a" the result is "5": the text runs from the end of the
// opening tag, past its attributes, to the first closing tag after it. A missing closing tag gives
// an empty text.
QString conteudoDoElemento(const QString &xml, const QString &nome)
{
    const qsizetype abre = xml.indexOf(u'<' + nome);
    if (abre < 0)
        return {};
    const qsizetype fimAbre = xml.indexOf(u'>', abre);
    const qsizetype fecha = xml.indexOf(u"</"_s + nome + u'>', fimAbre);
    if (fimAbre < 0 || fecha < 0)
        return {};
    return xml.mid(fimAbre + 1, fecha - fimAbre - 1);
}

} // namespace nfe::servicos
