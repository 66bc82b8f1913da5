// The CT-e component's answers to the base and to its documents: settings, printer link,
// status, model name, namespace, endpoint places, schemas, addresses, contingency key and the
// e-mail wrapper.
#include "documents/cte/component/DAZuCTe.h"

#include "documents/cte/services/WebServicesCTe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/TrechosXml.h"
#include "platform/base/Paths.h"

namespace cte {

using namespace Qt::StringLiterals;

// Runs while the printer's members still exist, because SetDACTE writes back into the m_dazuCTe of
// the printer it drops. An unlinked printer has nothing to undo.
TDAZuCTeDACTEClass::~TDAZuCTeDACTEClass()
{
    // The component must not keep a printer that no longer exists.
    if (m_dazuCTe)
        m_dazuCTe->SetDACTE(nullptr);
}

// Does not write m_dazuCTe itself: TDAZuCTe::SetDACTE, a friend, sets or clears both ends, so the
// two pointers cannot drift apart. The present component is left before the new one is joined, and
// nullptr stops after the leaving.
void TDAZuCTeDACTEClass::SetDAZuCTE(TDAZuCTe *Value)
{
    if (Value == m_dazuCTe)
        return;
    if (m_dazuCTe)
        m_dazuCTe->SetDACTE(nullptr);
    if (Value)
        Value->SetDACTE(this);
}

// Only the digits of the Id enter the name, so its letter prefix is dropped and the file starts
// with the bare key.
QString TDAZuCTeDACTEClass::ArquivoPDF(const TCTe &CTe) const
{
    return base::pathJoin(PathPDF.trimmed(), dfe::SomenteNumeros(CTe.infCTe.Id) + u"-cte.pdf"_s);
}

// The services object receives a reference to this component. It is the last member declared, so
// the settings link, documents and requests are already built when it is made, and it is destroyed
// before them.
TDAZuCTe::TDAZuCTe() : m_webServices(std::make_unique<TWebServices>(*this)) {}

// Clears the printer's pointer back to this component, since the printer is not owned and may live
// longer; its own destructor would otherwise call SetDACTE on a destroyed component.
TDAZuCTe::~TDAZuCTe()
{
    SetDACTE(nullptr);
}

// Must return a TConfiguracoesCTe: Configuracoes() downcasts the base's settings with an unchecked
// static_cast.
std::unique_ptr<dfe::TConfiguracoes> TDAZuCTe::CriarConfiguracoes()
{
    return std::make_unique<TConfiguracoesCTe>(this);
}

void TDAZuCTe::SetDACTE(TDAZuCTeDACTEClass *Value)
{
    if (Value == m_dacte)
        return;
    // The new pointer is stored before the old printer is released, and the old printer's field is
    // cleared directly instead of through SetDAZuCTE, so the two setters do not call each other in
    // a loop.
    TDAZuCTeDACTEClass *antigo = m_dacte;
    m_dacte = Value;
    if (antigo && antigo->m_dazuCTe == this)
        antigo->m_dazuCTe = nullptr;
    if (Value) {
        // A printer linked to another component leaves it first.
        if (Value->m_dazuCTe && Value->m_dazuCTe != this)
            Value->m_dazuCTe->SetDACTE(nullptr);
        // Written last, because the other component's SetDACTE(nullptr) above has just cleared
        // this same field.
        Value->m_dazuCTe = this;
    }
}

void TDAZuCTe::SetStatus(TStatusDAZuCTe stNewStatus)
{
    if (stNewStatus == m_status)
        return;
    // Stored before the callback, so a handler that reads Status() sees the new state. Setting the
    // state already held fires nothing.
    m_status = stNewStatus;
    if (OnStatusChange)
        OnStatusChange();
}

QString TDAZuCTe::GetNomeModeloDFe() const
{
    // The cast is needed because Configuracoes() has no const form; the model is only read here.
    return ModeloCTeToPrefixo(const_cast<TDAZuCTe *>(this)->Configuracoes().Geral().ModeloDF());
}

QString TDAZuCTe::GetNameSpaceURI() const
{
    return u"http://www.portalfiscal.inf.br/cte"_s;
}

// FS-DA and normal emission fall to the default and keep the state's own place. For EPEC, code 35
// gives "SVC-RS", 31 gives "SVC-SP", and a code in neither table gives an empty place.
QString TDAZuCTe::LocalDoServico(dfe::TpcnTipoEmissao FormaEmissao, int UFCodigo, const QString &UF)
{
    switch (FormaEmissao) {
    case dfe::teSVCAN: return u"SVC-AN"_s;
    case dfe::teSVCRS: return u"SVC-RS"_s;
    case dfe::teSVCSP: return u"SVC-SP"_s;
    case dfe::teDPEC: {
        // EPEC goes to the contingency authority that serves the state.
        static constexpr int kSVCRS[] = {26, 35, 50, 51};
        static constexpr int kSVCSP[] = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25,
                                         27, 28, 29, 31, 32, 33, 41, 42, 43, 52, 53};
        if (std::find(std::begin(kSVCRS), std::end(kSVCRS), UFCodigo) != std::end(kSVCRS))
            return u"SVC-RS"_s;
        if (std::find(std::begin(kSVCSP), std::end(kSVCSP), UFCodigo) != std::end(kSVCSP))
            return u"SVC-SP"_s;
        return {};
    }
    default: return UF;
    }
}

void TDAZuCTe::LerServicoDeParams(TLayOutCTe LayOutServico, double &Versao, QString &URL)
{
    TConfiguracoesCTe &conf = Configuracoes();
    // Both reference arguments are reset first: the caller's incoming version is ignored in favour
    // of the configured one, and no address from an earlier lookup can survive in URL.
    Versao = VersaoCTeToDbl(conf.Geral().VersaoDF);
    URL.clear();
    const QString local =
        LocalDoServico(conf.Geral().FormaEmissao, conf.WebServices().UFCodigo(), conf.WebServices().UF());
    LerServicoDeParams(GetNomeModeloDFe(), local, conf.WebServices().Ambiente, LayOutCTeToServico(LayOutServico),
                       Versao, URL);
}

QString TDAZuCTe::LerVersaoDeParams(TLayOutCTe LayOutServico)
{
    TConfiguracoesCTe &conf = Configuracoes();
    // Passes the configured UF directly instead of going through LocalDoServico, so the emission
    // type has no influence on the version found.
    const double versao =
        LerVersaoDeParams(GetNomeModeloDFe(), conf.WebServices().UF(), conf.WebServices().Ambiente,
                          LayOutCTeToServico(LayOutServico), VersaoCTeToDbl(conf.Geral().VersaoDF));
    return QString::number(versao, 'f', 2);
}

QString TDAZuCTe::SchemaDoServico(const QString &NomeServico) const
{
    bool ok = false;
    const TLayOutCTe layout = ServicoToLayOutCTe(ok, NomeServico);
    if (!ok)
        return {};
    // Two cases give an empty name: a service that is not known, and a known layout that has no
    // schema of its own.
    const TSchemaCTe schema = LayOutCTeToSchema(layout);
    return schema == schErro ? QString() : SchemaCTeToStr(schema);
}

TSchemaCTe TDAZuCTe::IdentificaSchema(const QString &AXML)
{
    if (AXML.contains(u"<infCte"_s)) {
        // The root element names the kind; "<CTe" is also the start of "<CTeOS" and "<CTeSimp".
        if (AXML.contains(u"<CTeOS"_s))
            return schCTeOS;
        if (AXML.contains(u"<GTVe"_s))
            return schGTVe;
        if (AXML.contains(u"<CTeSimp"_s))
            return schCTeSimp;
        return schCTe;
    }
    if (AXML.contains(u"<infInut"_s))
        return schInutCTe;
    // The event type is looked up only to refuse an event without a detail schema; the answer is
    // the common event schema, and the detail one comes from IdentificaSchemaEvento.
    if (AXML.contains(u"<infEvento"_s))
        return IdentificaSchemaEvento(AXML) == schErro ? schErro : schEventoCTe;
    return schErro;
}

TSchemaCTe TDAZuCTe::IdentificaSchemaModal(const QString &AXML)
{
    // The opening marker leaves out its ">" so that an infModal tag carrying attributes is still
    // found.
    const QString modal = dfe::TextoEntre(AXML, u"<infModal"_s, u"</infModal>"_s).trimmed();
    static const std::pair<QString, TSchemaCTe> kModais[] = {
        {u"<rodo>"_s, schcteModalRodoviario},   {u"<rodoOS>"_s, schcteModalRodoviarioOS},
        {u"<aereo>"_s, schcteModalAereo},       {u"<aquav>"_s, schcteModalAquaviario},
        {u"<duto>"_s, schcteModalDutoviario},   {u"<ferrov>"_s, schcteModalFerroviario},
        {u"<multimodal>"_s, schcteMultiModal},
    };
    // Each marker includes the closing ">", so "<rodo>" does not match inside "<rodoOS>" and the
    // order of the table does not matter.
    for (const auto &[marca, schema] : kModais)
        if (modal.contains(marca))
            return schema;
    return schErro;
}

TSchemaCTe TDAZuCTe::IdentificaSchemaEvento(const QString &AXML)
{
    bool ok = false;
    switch (StrToTpEventoCTe(ok, dfe::TextoEntre(AXML, u"<tpEvento>"_s, u"</tpEvento>"_s).trimmed())) {
    case dfe::teCCe: return schevCCeCTe;
    case dfe::teCancelamento: return schevCancCTe;
    case dfe::teEPEC: return schevEPECCTe;
    case dfe::teMultiModal: return schevRegMultimodal;
    case dfe::tePrestDesacordo: return schevPrestDesacordo;
    case dfe::teGTV: return schevGTV;
    case dfe::teComprEntrega: return schevCECTe;
    case dfe::teCancComprEntrega: return schevCancCECTe;
    case dfe::teCancPrestDesacordo: return schevCancPrestDesacordo;
    case dfe::teInsucessoEntregaCTe: return schevIECTe;
    case dfe::teCancInsucessoEntregaCTe: return schevCancIECTe;
    default: return schErro;
    }
}

QString TDAZuCTe::GerarNomeArqSchema(TLayOutCTe ALayOut, double VersaoServico)
{
    // The layout is turned into its service name and then into a schema name, the same route the
    // base takes through SchemaDoServico. Without a name there is no file to search for.
    const QString nome = SchemaDoServico(LayOutCTeToServico(ALayOut));
    if (nome.isEmpty())
        return {};
    double versao = VersaoServico;
    QString arquivo;
    LerVersaoSchema(nome, versao, arquivo);
    return arquivo;
}

namespace {

// Composes the path without looking at the disk, unlike GerarNomeArqSchema, which searches for a
// version. With folder "schemas" and version 4 the result is "schemas/", the schema name and
// "_v4.00.xsd".
QString arquivoDeSchema(const QString &pasta, TSchemaCTe schema, double versao)
{
    if (versao <= 0)
        return {};
    QString caminho = pasta;
    // An empty folder gets no slash, which would turn a relative name into one at the root of the
    // file system.
    if (!caminho.isEmpty() && !caminho.endsWith(u'/') && !caminho.endsWith(u'\\'))
        caminho += u'/';
    return caminho + SchemaCTeToStr(schema) + u"_v"_s + QString::number(versao, 'f', 2) + u".xsd"_s;
}

} // namespace

QString TDAZuCTe::GerarNomeArqSchemaModal(const QString &AXML, double VersaoServico)
{
    return arquivoDeSchema(Configuracoes().Arquivos().PathSchemas(), IdentificaSchemaModal(AXML), VersaoServico);
}

QString TDAZuCTe::GerarNomeArqSchemaEvento(TSchemaCTe ASchemaEventoCTe, double VersaoServico)
{
    return arquivoDeSchema(Configuracoes().Arquivos().PathSchemas(), ASchemaEventoCTe, VersaoServico);
}

QString TDAZuCTe::GetURLConsulta(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, double Versao)
{
    Q_UNUSED(Versao);
    // Uses the fixed "CTe" section and passes 0 as the version, so neither the settings' model nor
    // Versao changes the address.
    return LerURLDeParams(u"CTe"_s, dfe::CodigoUFToUF(CUF), TipoAmbiente, u"URL-ConsultaCTe"_s, 0);
}

QString TDAZuCTe::GetURLQRCode(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, dfe::TpcnTipoEmissao TipoEmissao,
                               const QString &AChaveCTe, double Versao)
{
    Q_UNUSED(Versao);
    QString endereco = LerURLDeParams(u"CTe"_s, dfe::CodigoUFToUF(CUF), TipoAmbiente, u"URL-QRCode"_s, 0);
    // The parameters are appended with no separator of their own, so the address must already
    // carry its "?"; one that has it does not receive a second.
    if (!endereco.contains(u'?'))
        endereco += u'?';
    const QString chave = dfe::ChaveAcessoSemFormatacao(AChaveCTe);
    QString parametros = u"chCTe="_s + chave + u"&tpAmb="_s + (TipoAmbiente == dfe::taProducao ? u"1"_s : u"2"_s);
    // These two emission types need the component's certificate, because the hash over the bare
    // key is made through SSL(). The other types are built without it.
    if (TipoEmissao == dfe::teDPEC || TipoEmissao == dfe::teFSDA)
        parametros += u"&sign="_s + SSL().CalcHash(chave);
    return endereco + parametros;
}

namespace {

// The address points into the document given to tomadorDe, so a Tomador must not outlive that
// document. Every branch sets it, so it is not null.
struct Tomador {
    QString CNPJCPF;
    const TEndereco *endereco;
};

Tomador tomadorDe(const TCTe &c)
{
    // The order decides: model 67 has its own taker group, then a toma4 with a document number
    // wins over toma03, and a toma03 value without a case falls to the sender.
    if (c.ide.modelo == 67)
        return {c.toma.CNPJCPF, &c.toma.enderToma};
    if (!c.ide.toma4.CNPJCPF.isEmpty())
        return {c.ide.toma4.CNPJCPF, &c.ide.toma4.enderToma};
    switch (c.ide.toma03.Toma) {
    case tmExpedidor: return {c.exped.CNPJCPF, &c.exped.enderExped};
    case tmRecebedor: return {c.receb.CNPJCPF, &c.receb.enderReceb};
    case tmDestinatario: return {c.dest.CNPJCPF, &c.dest.enderDest};
    default: return {c.rem.CNPJCPF, &c.rem.enderReme};
    }
}

// Weights 2 to 9 from the right, modulo 11; 0 for a remainder of 0 or 1.
int digitoModulo11(const QString &digitos)
{
    // For "123" the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5 and the digit 6. The text must
    // hold digits only, since each character is converted by subtracting '0'.
    int soma = 0, peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += (digitos.at(i).unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, two characters where the key has room for one.
    return resto <= 1 ? 0 : 11 - resto;
}

} // namespace

// Joins state (2), emission (1), taker's document (14), amount (14), two ICMS flags (1 each) and
// day (2), which makes 35 digits, then adds the check digit. Each part has a fixed width, so a
// change to one moves all that follow.
QString TDAZuCTe::GerarChaveContingencia(const TCTe &FCTe)
{
    const Tomador tomador = tomadorDe(FCTe);
    const bool exterior = tomador.endereco->UF == u"EX"_s;
    QString uf;
    if (exterior) {
        uf = u"99"_s;
    } else {
        // A short city code would shift every part after it and print a wrong key.
        if (tomador.endereco->cMun < 1000000)
            throw EDAZuCTeException(u"Chave de contingência não gerada: o código do município do tomador (%1) "
                                    "não tem 7 dígitos."_s.arg(tomador.endereco->cMun));
        // The first two digits of a city code are its state: 3550308 gives "35".
        uf = QString::number(tomador.endereco->cMun).left(2);
    }

    QString emissao = u"0"_s;
    if (FCTe.ide.tpEmis == dfe::teContingencia || FCTe.ide.tpEmis == dfe::teDPEC)
        emissao = u"2"_s;
    else if (FCTe.ide.tpEmis == dfe::teFSDA)
        emissao = u"5"_s;

    QString documento = u"00000000000000"_s;
    if (!exterior) {
        // Comparing the sizes refuses a document with punctuation instead of silently stripping
        // it. An 11-digit CPF passes and gets three leading zeros.
        documento = dfe::SomenteNumeros(tomador.CNPJCPF.trimmed());
        if (documento.size() > 14 || documento.size() != tomador.CNPJCPF.trimmed().size())
            throw EDAZuCTeException(u"Chave de contingência não gerada: CNPJ/CPF do tomador inválido: "_s +
                                    tomador.CNPJCPF.trimmed());
        documento = documento.rightJustified(14, u'0');
    }

    // The sign is dropped because a minus would take the place of a digit.
    const Currency valor = FCTe.vPrest.vTPrest.round(2).abs();
    // rightJustified pads but does not cut, so an amount of more than 14 digits makes the key
    // longer and is caught by the size check below.
    const QString valorTexto = QString::number(valor.raw() / 100).rightJustified(14, u'0');
    const QString icms = FCTe.imp.ICMS.ICMS00.vICMS.isZero() ? u"2"_s : u"1"_s;
    const QString icmsOutraUF = FCTe.imp.ICMS.ICMSOutraUF.vICMSOutraUF.isZero() ? u"2"_s : u"1"_s;
    const QString dia = QString::number(FCTe.ide.dhEmi.date().day()).rightJustified(2, u'0');

    const QString chave = uf + emissao + documento + valorTexto + icms + icmsOutraUF + dia;
    // The other parts have their width settled by now, so a wrong total here comes from the
    // amount.
    if (chave.size() != 35)
        throw EDAZuCTeException(u"Chave de contingência não gerada: valor da prestação acima do limite."_s);
    return chave + QString::number(digitoModulo11(chave));
}

void TDAZuCTe::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                           const QStringList &sCC, const QStringList &Anexos, QIODevice *StreamCTe,
                           const QString &NomeArq, const QStringList &sReplyTo, const QStringList &sBCC)
{
    SetStatus(stCTeEmail);
    try {
        dfe::TDAZuDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamCTe, NomeArq, sReplyTo, sBCC);
    } catch (...) {
        // The status returns to idle before the exception goes on, so the caller that handles it
        // already finds the component at rest.
        SetStatus(stCTeIdle);
        throw;
    }
    SetStatus(stCTeIdle);
}

} // namespace cte
