// The document-tree writer base: fields through the shared field contract of TGerador, alerts,
// the signature block.
#include "documents/dfe/DAZuXmlWriter.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/Gerador.h"

#include <QRegularExpression>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

constexpr QChar kSeparador = QChar(0x1F);

TpcnTipoCampo tipoDoGerador(TDAZuTipoCampoXml tipo)
{
    switch (tipo) {
    case xcStr: return tcStr;
    case xcInt: return tcInt;
    case xcInt64: return tcInt64;
    case xcDat: return tcDat;
    case xcDatHor: return tcDatHor;
    case xcEsp: return tcEsp;
    case xcDe2: return tcDe2;
    case xcDe3: return tcDe3;
    case xcDe4: return tcDe4;
    case xcDe5: return tcDe5;
    case xcDe6: return tcDe6;
    case xcDe7: return tcDe7;
    case xcDe8: return tcDe8;
    case xcDe10: return tcDe10;
    case xcHor: return tcHor;
    case xcDatCFe: return tcDatCFe;
    case xcHorCFe: return tcHorCFe;
    case xcDatVcto: return tcDatVcto;
    case xcDatHorCFe: return tcDatHorCFe;
    case xcBoolStr: return tcBoolStr;
    case xcStrOrig: return tcStrOrig;
    case xcNumStr: return tcNumStr;
    case xcDatMesDiaAno: return tcDat; // no layout writes it; a date is written as a date
    }
    return tcStr;
}

const QString kSignatureNs = u"http://www.w3.org/2000/09/xmldsig#"_s;

} // namespace

QString DAZuTipoAmbienteToStr(TDAZuTipoAmbiente v)
{
    return EnumeradoToStr(v, {u"1", u"2"}, {TDAZuTipoAmbiente::taProducao, TDAZuTipoAmbiente::taHomologacao});
}

TDAZuTipoAmbiente StrToDAZuTipoAmbiente(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, {u"1", u"2"}, {TDAZuTipoAmbiente::taProducao, TDAZuTipoAmbiente::taHomologacao});
}

TDAZuXmlWriter::TDAZuXmlWriter() = default;
TDAZuXmlWriter::~TDAZuXmlWriter() = default;

TDAZuXmlWriterOptions &TDAZuXmlWriter::Opcoes()
{
    // Made on first use: the subclass's CriarOpcoes cannot be called from the base constructor.
    if (!m_opcoes)
        m_opcoes = CriarOpcoes();
    return *m_opcoes;
}

TDAZuXmlNode *TDAZuXmlWriter::CriarElemento(const QString &nome, const QString &ns, const QString &prefixo)
{
    // The element that declares the prefix's own namespace carries it as a real namespace; the
    // others are named with the prefix and resolve to it once appended.
    if (PrefixoPadrao.isEmpty() || (!ns.isEmpty() && prefixo == PrefixoPadrao))
        return Document.CriarElemento(nome, ns, prefixo);
    return Document.CriarElemento(PrefixoPadrao + u':' + nome, ns, prefixo);
}

void TDAZuXmlWriter::AddAlerta(const QString &ID, const QString &TAG, const QString &descricao, const QString &alerta)
{
    if (TrimFiscal(alerta).isEmpty())
        return;
    // This writer keeps no nesting path: %TAGNIVEL% stays as it is.
    QString linha = Opcoes().FormatoAlerta;
    linha.replace(u"%TAG%"_s, TAG);
    linha.replace(u"%ID%"_s, ID);
    linha.replace(u"%MSG%"_s, alerta);
    linha.replace(u"%DESCRICAO%"_s, TrimFiscal(descricao));
    ListaDeAlertas.append(linha);
}

TDAZuXmlNode *TDAZuXmlWriter::AddCampo(TDAZuTipoCampoXml tipo, const QString &ID, const QString &TAG, int min,
                                       int max, int ocorrencias, const ValorCampo &valor, const QString &descricao,
                                       bool limparTexto, const QString &atributo)
{
    if (ocorrencias < 0)
        return nullptr;
    return campoDoGerador(
        [&](TGerador &g) {
            g.wCampo(tipoDoGerador(tipo), ID, TrimFiscal(TAG), min, max, ocorrencias, valor, descricao, false);
        },
        limparTexto, atributo);
}

TDAZuXmlNode *TDAZuXmlWriter::campoDoGerador(const std::function<void(TGerador &)> &escrever, bool limparTexto,
                                             const QString &atributo)
{
    // Both layers keep one field contract (formats, sizes, alerts): the field is written by the
    // older field writer, with each alert's parts kept apart, and then becomes an element of this
    // tree, which escapes its text itself.
    TGerador campo;
    campo.Opcoes.DecimalChar = Opcoes().DecimalChar;
    campo.Opcoes.SomenteValidar = Opcoes().SomenteValidar;
    campo.Opcoes.SuprimirDecimais = Opcoes().SuprimirDecimais;
    campo.Opcoes.RetirarAcentos = false;
    campo.Opcoes.RetirarEspacos = false;
    campo.Opcoes.TagVaziaNoFormatoResumido = false;
    campo.Opcoes.FormatoAlerta = QStringList{u"%ID%"_s, u"%TAG%"_s, u"%DESCRICAO%"_s, u"%MSG%"_s}.join(kSeparador);
    escrever(campo);

    // "<TAG>content</TAG>", or nothing when the field is left out.
    const QString &xml = campo.ArquivoFormatoXML;
    const qsizetype fimAbre = xml.indexOf(u'>');
    const QString tag = xml.isEmpty() ? QString() : xml.mid(1, fimAbre - 1);
    const QString conteudo = xml.isEmpty() ? QString() : xml.mid(fimAbre + 1, xml.size() - fimAbre - tag.size() - 4);
    for (const QString &linha : std::as_const(campo.ListaDeAlertas)) {
        const QStringList partes = linha.split(kSeparador);
        // A single character is not too short here: short codes are written as they are.
        if (partes.at(3).startsWith(u"Tamanho menor"_s) && conteudo.size() < 2)
            continue;
        AddAlerta(partes.at(0), partes.at(1), partes.at(2), partes.at(3));
    }
    if (xml.isEmpty())
        return nullptr;
    return elementoDoCampo(tag, conteudo, limparTexto, atributo);
}

TDAZuXmlNode *TDAZuXmlWriter::elementoDoCampo(const QString &TAG, const QString &conteudo, bool limparTexto,
                                               const QString &atributo)
{
    TDAZuXmlNode *elemento = CriarElemento(TAG);
    QString texto = conteudo;
    if (limparTexto && !texto.isEmpty()) {
        const TDAZuXmlWriterOptions &o = Opcoes();
        texto = ReverterFiltroTextoXML(FiltrarTextoXML(o.RetirarEspacos, texto, o.RetirarAcentos, true, o.QuebraLinha));
    }
    if (!texto.isEmpty()) {
        const QByteArray utf8 = texto.toUtf8();
        const auto *bytes = reinterpret_cast<const xmlChar *>(utf8.constData());
        // Only a value that is one whole CDATA section is written as one; any other text is
        // escaped, whatever words it holds.
        if (texto.startsWith(u"<![CDATA["_s) && texto.endsWith(u"]]>"_s) && texto.size() >= 12)
            xmlAddChild(elemento, xmlNewCDataBlock(Document.doc(), bytes + 9, int(utf8.size()) - 12));
        else
            xmlAddChild(elemento, xmlNewDocText(Document.doc(), bytes));
    }
    const QString attr = TrimFiscal(atributo);
    if (!attr.isEmpty()) {
        const qsizetype igual = attr.indexOf(u'=');
        SetAtributo(elemento, TrimFiscal(attr.left(igual)), igual < 0 ? QString() : TrimFiscal(attr.mid(igual + 1)));
    }
    return elemento;
}

TDAZuXmlNode *TDAZuXmlWriter::AddCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF,
                                              bool obrigatorio, bool preencheZeros)
{
    const QString numero = TrimFiscal(CNPJCPF);
    if (SomenteNumeros(numero).isEmpty() && !numero.contains(QRegularExpression(u"[A-Za-z]"_s))) {
        // No number is invented: fourteen zeros would be sent as somebody's CNPJ.
        if (!obrigatorio)
            return nullptr;
        return AddCampo(xcStr, ID1, u"CNPJ"_s, 1, 14, 1, QString(), u"CNPJ"_s);
    }
    return campoDoGerador([&](TGerador &g) { g.wCampoCNPJCPF(ID1, ID2, numero, obrigatorio, preencheZeros); },
                          true, QString());
}

TDAZuXmlNode *TDAZuXmlWriter::GerarSignature(const TSignature &assinatura)
{
    TDAZuXmlNode *signature = Document.CriarElemento(u"Signature"_s, kSignatureNs);
    auto elemento = [&](const QString &nome) {
        TDAZuXmlNode *no = Document.CriarElemento(nome);
        xmlSetNs(no, signature->ns);
        return no;
    };
    auto algoritmo = [&](const QString &nome, const QString &uri) {
        TDAZuXmlNode *no = elemento(nome);
        SetAtributo(no, u"Algorithm"_s, uri);
        return no;
    };
    auto valor = [&](const QString &nome, const QString &texto) {
        TDAZuXmlNode *no = elemento(nome);
        xmlNodeAddContent(no, reinterpret_cast<const xmlChar *>(texto.toUtf8().constData()));
        return no;
    };
    const QString c14n = u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315"_s;
    TDAZuXmlNode *signedInfo = AdicionarFilho(signature, elemento(u"SignedInfo"_s));
    AdicionarFilho(signedInfo, algoritmo(u"CanonicalizationMethod"_s, c14n));
    AdicionarFilho(signedInfo, algoritmo(u"SignatureMethod"_s, u"http://www.w3.org/2000/09/xmldsig#rsa-sha1"_s));
    TDAZuXmlNode *reference = AdicionarFilho(signedInfo, elemento(u"Reference"_s));
    SetAtributo(reference, u"URI"_s, assinatura.URI);
    TDAZuXmlNode *transforms = AdicionarFilho(reference, elemento(u"Transforms"_s));
    AdicionarFilho(transforms, algoritmo(u"Transform"_s, u"http://www.w3.org/2000/09/xmldsig#enveloped-signature"_s));
    AdicionarFilho(transforms, algoritmo(u"Transform"_s, c14n));
    AdicionarFilho(reference, algoritmo(u"DigestMethod"_s, u"http://www.w3.org/2000/09/xmldsig#sha1"_s));
    AdicionarFilho(reference, valor(u"DigestValue"_s, assinatura.DigestValue));
    AdicionarFilho(signature, valor(u"SignatureValue"_s, assinatura.SignatureValue));
    TDAZuXmlNode *keyInfo = AdicionarFilho(signature, elemento(u"KeyInfo"_s));
    TDAZuXmlNode *x509Data = AdicionarFilho(keyInfo, elemento(u"X509Data"_s));
    AdicionarFilho(x509Data, valor(u"X509Certificate"_s, assinatura.X509Certificate));
    return signature;
}

} // namespace dfe
