// The MDF-e component's answers to the base and to its manifests: settings, printer link,
// status, model name, namespace, addresses, schemas and the e-mail wrapper.
#include "documents/mdfe/component/DAZuMDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/mdfe/services/WebServicesMDFe.h"

namespace mdfe {

using namespace Qt::StringLiterals;

// Answers the questions the MDF-e manifests and services put to their component, mostly by turning
// settings and layout codes into addresses, schema names and file names. The printer link is two
// raw pointers, one on each side, and SetDAMDFE is the place that writes both. Schema questions go
// from XML text or layout to a schema kind and then to a file, which validation in the manifests
// uses. Endpoint lookups start from the configured state, environment and version and finish in
// the base class.
TDAZuMDFeDAMDFeClass::~TDAZuMDFeDAMDFeClass()
{
    // The component must not keep a printer that no longer exists.
    if (m_dazuMDFe)
        m_dazuMDFe->SetDAMDFE(nullptr);
}

void TDAZuMDFeDAMDFeClass::SetDAZuMDFe(TDAZuMDFe *Value)
{
    if (Value == m_dazuMDFe)
        return;
    // Unlinking goes through the component, which clears this printer's own pointer as well. The
    // field is not assigned here, so both sides change together.
    if (m_dazuMDFe)
        m_dazuMDFe->SetDAMDFE(nullptr);
    if (Value)
        Value->SetDAMDFE(this);
}

TDAZuMDFe::TDAZuMDFe() : m_webServices(std::make_unique<TWebServices>(*this)) {}

// Defined here, where TWebServices is a complete type, because the header only forward-declares it
// and the unique_ptr must be able to delete it.
TDAZuMDFe::~TDAZuMDFe()
{
    SetDAMDFE(nullptr);
}

// Configuracoes() casts the base's settings to TConfiguracoesMDFe without a check, so the object
// made here must be of that type.
std::unique_ptr<dfe::TConfiguracoes> TDAZuMDFe::CriarConfiguracoes()
{
    return std::make_unique<TConfiguracoesMDFe>(this);
}

void TDAZuMDFe::SetDAMDFE(TDAZuMDFeDAMDFeClass *Value)
{
    if (Value == m_damdfe)
        return;
    TDAZuMDFeDAMDFeClass *antigo = m_damdfe;
    // The new pointer is stored before the old printer is released. Moving printer P from
    // component A to B runs A's SetDAMDFE(nullptr), which clears P's pointer, and then B writes
    // itself into P.
    m_damdfe = Value;
    if (antigo && antigo->m_dazuMDFe == this)
        antigo->m_dazuMDFe = nullptr;
    if (Value) {
        // A printer linked to another component leaves it first.
        if (Value->m_dazuMDFe && Value->m_dazuMDFe != this)
            Value->m_dazuMDFe->SetDAMDFE(nullptr);
        Value->m_dazuMDFe = this;
    }
}

void TDAZuMDFe::SetStatus(TStatusDAZuMDFe stNewStatus)
{
    if (stNewStatus == m_status)
        return;
    // Stored before the handler runs, so a handler reading Status() sees the new state. Setting
    // the same status twice fires nothing.
    m_status = stNewStatus;
    if (OnStatusChange)
        OnStatusChange();
}

QString TDAZuMDFe::GetNomeModeloDFe() const
{
    return u"MDFe"_s;
}

QString TDAZuMDFe::GetNameSpaceURI() const
{
    return u"http://www.portalfiscal.inf.br/mdfe"_s;
}

QString TDAZuMDFe::GetURLQRCode(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, dfe::TpcnTipoEmissao TipoEmissao,
                                const QString &AChaveMDFe, double Versao)
{
    Q_UNUSED(Versao);
    QString endereco = LerURLDeParams(u"MDFe"_s, dfe::CodigoUFToUF(CUF), TipoAmbiente, u"URL-QRCode"_s, 0);
    // The '?' is added only when the table's address lacks one, so an entry that ends in '?' does
    // not get a second.
    if (!endereco.contains(u'?'))
        endereco += u'?';
    const QString chave = dfe::ChaveAcessoSemFormatacao(AChaveMDFe);
    QString parametros = u"chMDFe="_s + chave + u"&tpAmb="_s + (TipoAmbiente == dfe::taProducao ? u"1"_s : u"2"_s);
    // The signature covers the bare key digits, not the whole address, and needs the certificate;
    // the other emission types do not use it here.
    if (TipoEmissao == dfe::teContingencia)
        parametros += u"&sign="_s + SSL().CalcHash(chave);
    return endereco + parametros;
}

QString TDAZuMDFe::GetURLConsulta(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, double Versao)
{
    Q_UNUSED(Versao);
    return LerURLDeParams(u"MDFe"_s, dfe::CodigoUFToUF(CUF), TipoAmbiente, u"URL-ConsultaMDFe"_s, 0);
}

TSchemaMDFe TDAZuMDFe::IdentificaSchema(const QString &AXML)
{
    // The marker has no closing '>' because the tag carries attributes. The manifest is tested
    // first, and a text with neither marker counts as a manifest.
    if (AXML.contains(u"<infMDFe"_s))
        return schMDFe;
    if (AXML.contains(u"<infEvento"_s))
        return IdentificaSchemaEvento(AXML);
    return schMDFe;
}

TSchemaMDFe TDAZuMDFe::IdentificaSchemaModal(const QString &AXML)
{
    // The opening marker stops before '>' so that attributes on infModal do not prevent the match.
    // The modal tags are matched whole: "<rodo>" gives schmdfeModalRodoviario.
    const QString modal = dfe::TextoEntre(AXML, u"<infModal"_s, u"</infModal>"_s).trimmed();
    if (modal.contains(u"<rodo>"_s))
        return schmdfeModalRodoviario;
    if (modal.contains(u"<aereo>"_s))
        return schmdfeModalAereo;
    if (modal.contains(u"<aquav>"_s))
        return schmdfeModalAquaviario;
    if (modal.contains(u"<ferrov>"_s))
        return schmdfeModalFerroviario;
    return schErro;
}

TSchemaMDFe TDAZuMDFe::IdentificaSchemaEvento(const QString &AXML)
{
    bool ok = false;
    switch (StrToTpEventoMDFe(ok, dfe::TextoEntre(AXML, u"<tpEvento>"_s, u"</tpEvento>"_s).trimmed())) {
    case dfe::teCancelamento: return schevCancMDFe;
    case dfe::teEncerramento: return schevEncMDFe;
    case dfe::teInclusaoCondutor: return schevIncCondutorMDFe;
    case dfe::teInclusaoDFe: return schevInclusaoDFeMDFe;
    case dfe::tePagamentoOperacao: return schevPagtoOperMDFe;
    case dfe::teConfirmaServMDFe: return schevConfirmaServMDFe;
    case dfe::teAlteracaoPagtoServMDFe: return schevAlteracaoPagtoServMDFe;
    default: return schErro;
    }
}

QString TDAZuMDFe::SchemaDoServico(const QString &NomeServico) const
{
    bool ok = false;
    const TLayOutMDFe layout = ServicoToLayOutMDFe(ok, NomeServico);
    if (!ok)
        return {};
    // A service can be known and still have no schema; schErro becomes an empty name so that
    // callers test one condition.
    const TSchemaMDFe schema = LayOutMDFeToSchema(layout);
    return schema == schErro ? QString() : SchemaMDFeToStr(schema);
}

QString TDAZuMDFe::GerarNomeArqSchema(TLayOutMDFe ALayOut, double VersaoServico)
{
    const QString nome = SchemaDoServico(LayOutMDFeToServico(ALayOut));
    if (nome.isEmpty())
        return {};
    double versao = VersaoServico;
    QString arquivo;
    // The lookup answers through `arquivo`, which stays empty if nothing is put there;
    // TManifesto::Validar then builds the expected name itself.
    LerVersaoSchema(nome, versao, arquivo);
    return arquivo;
}

namespace {

// Composes the name without looking at the disk: folder "Schemas" and version 3 give "Schemas/",
// the schema name and "_v3.00.xsd". An empty folder leaves a relative name.
QString arquivoDeSchema(const QString &pasta, TSchemaMDFe schema, double versao)
{
    if (versao <= 0)
        return {};
    QString caminho = pasta;
    if (!caminho.isEmpty() && !caminho.endsWith(u'/') && !caminho.endsWith(u'\\'))
        caminho += u'/';
    return caminho + SchemaMDFeToStr(schema) + u"_v"_s + QString::number(versao, 'f', 2) + u".xsd"_s;
}

} // namespace

QString TDAZuMDFe::GerarNomeArqSchemaModal(const QString &AXML, double VersaoServico)
{
    return arquivoDeSchema(Configuracoes().Arquivos().PathSchemas(), IdentificaSchemaModal(AXML), VersaoServico);
}

QString TDAZuMDFe::GerarNomeArqSchemaEvento(TSchemaMDFe ASchemaEventoMDFe, double VersaoServico)
{
    return arquivoDeSchema(Configuracoes().Arquivos().PathSchemas(), ASchemaEventoMDFe, VersaoServico);
}

void TDAZuMDFe::LerServicoDeParams(TLayOutMDFe LayOutServico, double &Versao, QString &URL)
{
    TConfiguracoesMDFe &conf = Configuracoes();
    // The configured version goes in as the starting value, and the lookup receives the same
    // variable by reference. The URL is cleared first so that an address from an earlier call does
    // not remain.
    Versao = VersaoMDFeToDbl(conf.Geral().VersaoDF());
    URL.clear();
    LerServicoDeParams(GetNomeModeloDFe(), conf.WebServices().UF(), conf.WebServices().Ambiente,
                       LayOutMDFeToServico(LayOutServico), Versao, URL);
}

QString TDAZuMDFe::LerVersaoDeParams(TLayOutMDFe LayOutServico)
{
    TConfiguracoesMDFe &conf = Configuracoes();
    const double versao = LerVersaoDeParams(GetNomeModeloDFe(), conf.WebServices().UF(), conf.WebServices().Ambiente,
                                            LayOutMDFeToServico(LayOutServico),
                                            VersaoMDFeToDbl(conf.Geral().VersaoDF()));
    // Two fixed decimals, so 3 becomes "3.00".
    return QString::number(versao, 'f', 2);
}

void TDAZuMDFe::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                            const QStringList &sCC, const QStringList &Anexos, QIODevice *StreamMDFe,
                            const QString &NomeArq, const QStringList &sReplyTo, const QStringList &sBCC)
{
    SetStatus(stMDFeEmail);
    try {
        // The qualified name is required: a plain call would come back to this override and
        // recurse.
        dfe::TDAZuDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamMDFe, NomeArq, sReplyTo, sBCC);
    } catch (...) {
        // The status returns to idle before the error travels on, so whoever catches it finds the
        // component at rest.
        SetStatus(stMDFeIdle);
        throw;
    }
    SetStatus(stMDFeIdle);
}

} // namespace mdfe
