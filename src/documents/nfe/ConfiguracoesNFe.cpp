// The NF-e settings: their fields, their ini keys and the NF-e, voiding and event folders.
#include "documents/nfe/ConfiguracoesNFe.h"

#include "documents/dfe/DAZuDFe.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"

#include <QDir>

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;

// Adds the NF-e settings to the general and file groups of the base configuration: copying them,
// keeping them in the ini file and building the folders for notes, voidings and events. The
// TConfiguracoesNFe constructor puts these groups in place through its factory methods. Assign,
// GravarIni and LerIni run the base version first and then handle their own fields, so a new
// setting has to be added to all three. With an empty section name the ini methods leave the NF-e
// fields alone.
int TGeralConfNFe::ModeloDFCodigo() const
{
    // The number comes from the model's text form, not from the enumerator's own value, which is
    // what the ini file stores.
    return docfiscal::ModeloDFToStr(m_modelo).toInt();
}

void TGeralConfNFe::SetIdCSC(const QString &valor)
{
    bool ok = false;
    const qint64 numero = valor.trimmed().toLongLong(&ok);
    // Pads to six digits: "1" becomes "000001", while "abc", an empty text and "-5" become
    // "000000". Padding never cuts, so "1234567" stays at seven digits.
    m_idCSC = QString::number(ok && numero >= 0 ? numero : 0).rightJustified(6, u'0');
}

void TGeralConfNFe::Assign(const TGeralConf &origem)
{
    TGeralConf::Assign(origem);
    // A source that is only a base group is accepted: its common fields are copied and the NF-e
    // fields here stay as they were.
    if (const auto *o = dynamic_cast<const TGeralConfNFe *>(&origem)) {
        m_modelo = o->m_modelo;
        VersaoDF = o->VersaoDF;
        AtualizarXMLCancelado = o->AtualizarXMLCancelado;
        m_idCSC = o->m_idCSC;
        m_csc = o->m_csc;
        VersaoQRCode = o->VersaoQRCode;
        CamposFatObrigatorios = o->CamposFatObrigatorios;
        ForcarGerarTagRejeicao938 = o->ForcarGerarTagRejeicao938;
        ForcarGerarTagRejeicao906 = o->ForcarGerarTagRejeicao906;
    }
}

void TGeralConfNFe::GravarIni(base::IniFile &ini) const
{
    TGeralConf::GravarIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // Enumerations are stored as their integer values, so reordering the enumerators would change
    // the meaning of files already saved.
    ini.writeInteger(s, u"ModeloDF"_s, m_modelo);
    ini.writeInteger(s, u"VersaoDF"_s, VersaoDF);
    ini.writeBool(s, u"AtualizarXMLCancelado"_s, AtualizarXMLCancelado);
    ini.writeString(s, u"IdCSC"_s, m_idCSC);
    // With no encryption key this method writes no CSC entry at all, so the code must then be
    // supplied again after loading.
    if (!fpConfiguracoes->ChaveCryptINI.isEmpty())
        ini.writeString(s, u"CSC"_s, GravarSegredoIni(m_csc));
    ini.writeInteger(s, u"VersaoQRCode"_s, VersaoQRCode);
    ini.writeBool(s, u"CamposFatObrigatorios"_s, CamposFatObrigatorios);
    // The key keeps the name earlier files gave it.
    ini.writeInteger(s, u"TagNT2018005"_s, ForcarGerarTagRejeicao938);
    ini.writeInteger(s, u"ForcarGerarTagRejeicao906"_s, ForcarGerarTagRejeicao906);
}

void TGeralConfNFe::LerIni(const base::IniFile &ini)
{
    TGeralConf::LerIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    const auto lerEnum = [&](const QString &chave, int atual, int maximo) {
        // Forces the stored number into the range of the enumeration: -3 becomes 0 and 99 becomes
        // maximo. A missing key gives the present value. The maximum is the last enumerator
        // accepted, so adding one after it means raising the limit passed below.
        return qBound(0, ini.readInteger(s, chave, atual), maximo);
    };
    SetModeloDF(docfiscal::TpcnModeloDF(lerEnum(u"ModeloDF"_s, m_modelo, docfiscal::moNFCe)));
    VersaoDF = docfiscal::TpcnVersaoDF(lerEnum(u"VersaoDF"_s, VersaoDF, docfiscal::ve400));
    AtualizarXMLCancelado = ini.readBool(s, u"AtualizarXMLCancelado"_s, AtualizarXMLCancelado);
    // The key is looked for first so that a file without it leaves the present identifier
    // untouched.
    if (ini.valueExists(s, u"IdCSC"_s))
        SetIdCSC(ini.readString(s, u"IdCSC"_s, m_idCSC));
    // The default read here is empty, so without this test a file that lacks the entry would
    // replace the CSC already set.
    if (ini.valueExists(s, u"CSC"_s))
        SetCSC(LerSegredoIni(ini.readString(s, u"CSC"_s, {}), fpConfiguracoes->ChaveCryptINI));
    VersaoQRCode = docfiscal::TpcnVersaoQrCode(lerEnum(u"VersaoQRCode"_s, VersaoQRCode, docfiscal::veqr200));
    CamposFatObrigatorios = ini.readBool(s, u"CamposFatObrigatorios"_s, CamposFatObrigatorios);
    ForcarGerarTagRejeicao938 =
        docfiscal::TForcarGeracaoTag(lerEnum(u"TagNT2018005"_s, ForcarGerarTagRejeicao938, docfiscal::fgtSempre));
    ForcarGerarTagRejeicao906 = docfiscal::TForcarGeracaoTag(
        lerEnum(u"ForcarGerarTagRejeicao906"_s, ForcarGerarTagRejeicao906, docfiscal::fgtSempre));
}

void TArquivosConfNFe::Assign(const TArquivosConf &origem)
{
    TArquivosConf::Assign(origem);
    // As in the general group, a plain base source supplies only the common fields.
    if (const auto *o = dynamic_cast<const TArquivosConfNFe *>(&origem)) {
        EmissaoPathNFe = o->EmissaoPathNFe;
        SalvarEvento = o->SalvarEvento;
        SalvarApenasNFeProcessadas = o->SalvarApenasNFeProcessadas;
        NormatizarMunicipios = o->NormatizarMunicipios;
        PathNFe = o->PathNFe;
        PathInu = o->PathInu;
        PathEvento = o->PathEvento;
        PathArquivoMunicipios = o->PathArquivoMunicipios;
    }
}

void TArquivosConfNFe::GravarIni(base::IniFile &ini) const
{
    TArquivosConf::GravarIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    ini.writeBool(s, u"EmissaoPathNFe"_s, EmissaoPathNFe);
    ini.writeBool(s, u"SalvarEvento"_s, SalvarEvento);
    ini.writeBool(s, u"SalvarApenasNFeProcessadas"_s, SalvarApenasNFeProcessadas);
    ini.writeBool(s, u"NormatizarMunicipios"_s, NormatizarMunicipios);
    ini.writeString(s, u"PathNFe"_s, PathNFe);
    ini.writeString(s, u"PathInu"_s, PathInu);
    ini.writeString(s, u"PathEvento"_s, PathEvento);
    ini.writeString(s, u"PathArquivoMunicipios"_s, PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const base::IniFile &ini)
{
    TArquivosConf::LerIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // Each read passes the present value as the default, so a key absent from the file changes
    // nothing.
    EmissaoPathNFe = ini.readBool(s, u"EmissaoPathNFe"_s, EmissaoPathNFe);
    SalvarEvento = ini.readBool(s, u"SalvarEvento"_s, SalvarEvento);
    SalvarApenasNFeProcessadas = ini.readBool(s, u"SalvarApenasNFeProcessadas"_s, SalvarApenasNFeProcessadas);
    NormatizarMunicipios = ini.readBool(s, u"NormatizarMunicipios"_s, NormatizarMunicipios);
    PathNFe = ini.readString(s, u"PathNFe"_s, PathNFe);
    PathInu = ini.readString(s, u"PathInu"_s, PathInu);
    PathEvento = ini.readString(s, u"PathEvento"_s, PathEvento);
    PathArquivoMunicipios = ini.readString(s, u"PathArquivoMunicipios"_s, PathArquivoMunicipios);
}

QString TArquivosConfNFe::GetPathNFe(const QDate &Data, const QString &CNPJ, const QString &IE, int Modelo)
{
    QString literal;
    // 55 and 65 have fixed folder names; for another number, such as 0, the owner component names
    // its model.
    if (Modelo == 55)
        literal = u"NFe"_s;
    else if (Modelo == 65)
        literal = u"NFCe"_s;
    else if (TDAZuDFe *c = fpConfiguracoes->Owner())
        literal = c->GetNomeModeloDFe();
    // Reached with no owner or with an owner that gives an empty name.
    if (literal.isEmpty())
        literal = u"NFe"_s;
    return GetPath(PathNFe, literal, CNPJ, IE, Data, literal);
}

QString TArquivosConfNFe::PastaSchemasNFe()
{
    return PastaSchemasInstalada(u"NFe"_s);
}

QString TArquivosConfNFe::AvisoPastaSchemas(const QString &pasta)
{
    // The qualified name is needed because this class's one-argument function hides the base
    // function of the same name.
    return TArquivosConf::AvisoPastaSchemas(pasta, PastaSchemasNFe());
}

QString TArquivosConfNFe::PastaSchemasPadrao() const
{
    return PastaSchemasNFe();
}

QString TArquivosConfNFe::GetPathInu(const QString &CNPJ, const QString &IE)
{
    // No date is passed, unlike for the note and event folders, so GetPath uses its default for
    // it.
    return GetPath(PathInu, u"Inu"_s, CNPJ, IE);
}

QString TArquivosConfNFe::GetPathEvento(dfe::TpcnTpEvento tipoEvento, const QString &CNPJ, const QString &IE,
                                        const QDate &Data)
{
    QString pasta = GetPath(PathEvento, u"Evento"_s, CNPJ, IE, Data);
    // Adds one more level, named after the event type, below the folder from GetPath, and
    // therefore has to create it here. mkpath makes missing parents and also succeeds when the
    // folder exists, so repeated calls pass; a failure throws instead of returning an unusable
    // path.
    if (AdicionarLiteral) {
        pasta += u'/' + dfe::TpEventoToStr(tipoEvento);
        if (!QDir().mkpath(pasta))
            throw EDAZuDFeException(u"Não foi possível criar a pasta: "_s + pasta);
    }
    return pasta;
}

// Virtual calls made while a base constructor runs do not reach the overrides of a derived class.
// A class derived from this one with factories of its own would likewise have to call CriarGrupos
// in its constructor.
TConfiguracoesNFe::TConfiguracoesNFe(TDAZuDFe *owner) : TConfiguracoes(owner)
{
    // The base constructor built the base groups: now the virtual factories give the NF-e ones.
    CriarGrupos();
    SessaoIni = u"NFe"_s;
    WebServices().ResourceName = u"DAZuNFeServicos"_s;
}

std::unique_ptr<TGeralConf> TConfiguracoesNFe::CriarGeralConf()
{
    // The group receives this configuration because it later asks it for the ini encryption key,
    // so it must not outlive it.
    return std::make_unique<TGeralConfNFe>(this);
}

std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CriarArquivosConf()
{
    // GetPathNFe reaches the owner component through the configuration passed here.
    return std::make_unique<TArquivosConfNFe>(this);
}

} // namespace nfe
