// The CT-e settings: the model and version, the seven file members, their ini keys and the CT-e,
// number-voiding and event folders.
#include "documents/cte/model/ConfiguracoesCTe.h"

#include "documents/dfe/DAZuDFe.h"
#include "platform/base/Error.h"
#include "platform/base/IniFile.h"

#include <QDir>

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {
// One text serves as the default path literal, the ini section name and the name handed to the
// schema folder lookup, so changing it moves all three.
const QString kModelo = u"CTe"_s;
}

// Keeps m_modelo and m_codigo in step. The code is converted before either is assigned, so a value
// whose text is not a number throws and leaves both as they were.
void TGeralConfCTe::SetModeloDF(TModeloCTe valor)
{
    bool ok = false;
    const int codigo = ModeloCTeToStr(valor).toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um modelo de CT-e válido"_s.arg(int(valor)));
    m_modelo = valor;
    m_codigo = codigo;
}

void TGeralConfCTe::Assign(const TGeralConf &origem)
{
    TGeralConf::Assign(origem);
    // An origin of another settings type passes on just the base part; the fields below keep their
    // values.
    if (const auto *o = dynamic_cast<const TGeralConfCTe *>(&origem)) {
        // Goes through the setter so that m_codigo is worked out again along with the model.
        SetModeloDF(o->m_modelo);
        VersaoDF = o->VersaoDF;
    }
}

void TGeralConfCTe::GravarIni(base::IniFile &ini) const
{
    TGeralConf::GravarIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // The enumeration's own value is stored, not the numeric code in m_codigo, and LerIni casts it
    // back. Renumbering TModeloCTe would change what existing ini files mean.
    ini.writeInteger(s, u"ModeloDF"_s, m_modelo);
    ini.writeInteger(s, u"VersaoDF"_s, VersaoDF);
}

void TGeralConfCTe::LerIni(const base::IniFile &ini)
{
    TGeralConf::LerIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // A missing key hands back the current model. A stored number with no valid model throws here,
    // after the base settings were read and before VersaoDF is.
    SetModeloDF(TModeloCTe(ini.readInteger(s, u"ModeloDF"_s, m_modelo)));
    // A number that names no layout keeps the current one, as a missing key does.
    const int versao = ini.readInteger(s, u"VersaoDF"_s, VersaoDF);
    if (versao >= ve200 && versao <= ve400)
        VersaoDF = TVersaoCTe(versao);
}

void TArquivosConfCTe::Assign(const TArquivosConf &origem)
{
    TArquivosConf::Assign(origem);
    if (const auto *o = dynamic_cast<const TArquivosConfCTe *>(&origem)) {
        EmissaoPathCTe = o->EmissaoPathCTe;
        SalvarApenasCTeProcessados = o->SalvarApenasCTeProcessados;
        NormatizarMunicipios = o->NormatizarMunicipios;
        PathCTe = o->PathCTe;
        PathInu = o->PathInu;
        PathEvento = o->PathEvento;
        PathArquivoMunicipios = o->PathArquivoMunicipios;
    }
}

void TArquivosConfCTe::GravarIni(base::IniFile &ini) const
{
    TArquivosConf::GravarIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    ini.writeBool(s, u"SalvarApenasCTeProcessados"_s, SalvarApenasCTeProcessados);
    ini.writeBool(s, u"EmissaoPathCTe"_s, EmissaoPathCTe);
    ini.writeBool(s, u"NormatizarMunicipios"_s, NormatizarMunicipios);
    ini.writeString(s, u"PathCTe"_s, PathCTe);
    ini.writeString(s, u"PathInu"_s, PathInu);
    ini.writeString(s, u"PathEvento"_s, PathEvento);
    ini.writeString(s, u"PathArquivoMunicipios"_s, PathArquivoMunicipios);
}

void TArquivosConfCTe::LerIni(const base::IniFile &ini)
{
    TArquivosConf::LerIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // Each current value is also the default of its read, so a key absent from the ini leaves that
    // member unchanged.
    SalvarApenasCTeProcessados = ini.readBool(s, u"SalvarApenasCTeProcessados"_s, SalvarApenasCTeProcessados);
    EmissaoPathCTe = ini.readBool(s, u"EmissaoPathCTe"_s, EmissaoPathCTe);
    NormatizarMunicipios = ini.readBool(s, u"NormatizarMunicipios"_s, NormatizarMunicipios);
    PathCTe = ini.readString(s, u"PathCTe"_s, PathCTe);
    PathInu = ini.readString(s, u"PathInu"_s, PathInu);
    PathEvento = ini.readString(s, u"PathEvento"_s, PathEvento);
    PathArquivoMunicipios = ini.readString(s, u"PathArquivoMunicipios"_s, PathArquivoMunicipios);
}

// Turns the model's number into the literal that GetPath receives twice: 67 gives "CTeOS", 64
// gives "GTVe". Zero means the configured model.
QString TArquivosConfCTe::GetPathCTe(const QDate &Data, const QString &CNPJ, const QString &IE, int Modelo)
{
    QString literal;
    switch (Modelo) {
    case 0:
        // Without an owner component the literal is plain "CTe". The cast relies on these settings
        // having been created by TConfiguracoesCTe, whose factory passes itself in.
        literal = fpConfiguracoes->Owner()
                      ? ModeloCTeToPrefixo(static_cast<TConfiguracoesCTe *>(fpConfiguracoes)->Geral().ModeloDF())
                      : kModelo;
        break;
    case 57:
        literal = kModelo;
        break;
    case 64:
        literal = u"GTVe"_s;
        break;
    case 67:
        literal = u"CTeOS"_s;
        break;
    // Any other number leaves the literal empty, and GetPath is still called.
    default:
        break;
    }
    return GetPath(PathCTe, literal, CNPJ, IE, Data, literal);
}

QString TArquivosConfCTe::GetPathInu(const QDate &Data, const QString &CNPJ, const QString &IE)
{
    return GetPath(PathInu, u"Inu"_s, CNPJ, IE, Data);
}

// Unlike the other two path methods here, this one may add a level per event type beneath the
// folder GetPath returns, and so creates that folder itself.
QString TArquivosConfCTe::GetPathEvento(TpcnTpEvento tipoEvento, const QString &CNPJ, const QString &IE,
                                        const QDate &Data)
{
    QString pasta = GetPath(PathEvento, u"Evento"_s, CNPJ, IE, Data);
    if (AdicionarLiteral) {
        // Avoids a doubled separator: "x/Evento" gains a slash before the event's text,
        // "x/Evento/" does not.
        if (!pasta.endsWith(u'/'))
            pasta += u'/';
        pasta += TipoEventoToStr(tipoEvento);
    }
    // A folder that cannot be made shows when the event's file is written there.
    QDir().mkpath(pasta);
    return pasta;
}

QString TArquivosConfCTe::PastaSchemasCTe()
{
    return PastaSchemasInstalada(kModelo);
}

QString TArquivosConfCTe::PastaSchemasPadrao() const
{
    return PastaSchemasCTe();
}

// While the base constructor runs, virtual calls do not reach this class's overrides, hence the
// second CriarGrupos. ResourceName is set after it so that the value lands in the groups that
// remain.
TConfiguracoesCTe::TConfiguracoesCTe(TDAZuDFe *owner) : TConfiguracoes(owner)
{
    // The base constructor built the base groups: now the virtual factories give the CT-e ones.
    CriarGrupos();
    SessaoIni = kModelo;
    WebServices().ResourceName = u"DAZuCTeServicos"_s;
}

std::unique_ptr<TGeralConf> TConfiguracoesCTe::CriarGeralConf()
{
    return std::make_unique<TGeralConfCTe>(this);
}

// The object made here must stay a TArquivosConfCTe built with this configuration, since
// GetPathCTe casts its configuration pointer back to TConfiguracoesCTe unchecked.
std::unique_ptr<TArquivosConf> TConfiguracoesCTe::CriarArquivosConf()
{
    return std::make_unique<TArquivosConfCTe>(this);
}

} // namespace cte
