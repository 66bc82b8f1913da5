// The MDF-e settings: the version, the six file members, their ini keys and the two folders.
#include "documents/mdfe/model/ConfiguracoesMDFe.h"

#include "documents/dfe/DAZuDFe.h"
#include "platform/base/IniFile.h"

#include <QDir>

using namespace dfe;

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {
// Keeps the MDF-e settings on top of the shared groups: each override runs its base version first,
// then copies, writes or reads the MDF-e members, the ini ones in the section that sessao() names.
// When that name is empty, these members are neither saved nor loaded. The folder getters pass the
// MDF-e paths through the shared path rule, and the factories at the end make the base class hold
// the derived groups.
const QString kModelo = u"MDFe"_s;
}

void TGeralConfMDFe::Assign(const TGeralConf &origem)
{
    TGeralConf::Assign(origem);
    // A source of the plain base type is accepted too: the cast gives null, the shared members are
    // copied and the version here stays as it was.
    if (const auto *o = dynamic_cast<const TGeralConfMDFe *>(&origem))
        m_versaoDF = o->m_versaoDF;
}

void TGeralConfMDFe::GravarIni(base::IniFile &ini) const
{
    TGeralConf::GravarIni(ini);
    if (const QString s = sessao(); !s.isEmpty())
        ini.writeInteger(s, u"VersaoDF"_s, m_versaoDF);
}

void TGeralConfMDFe::LerIni(const base::IniFile &ini)
{
    TGeralConf::LerIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // A number that names no layout keeps the current one, as a missing key does.
    const int versao = ini.readInteger(s, u"VersaoDF"_s, m_versaoDF);
    // The ini holds the enumeration's position, not the version number: 0 is ve100 and 1 is ve300,
    // so a 3 in the file is ignored. Reordering TVersaoMDFe would change the meaning of saved
    // files.
    if (versao == ve100 || versao == ve300)
        SetVersaoDF(TVersaoMDFe(versao));
}

void TArquivosConfMDFe::Assign(const TArquivosConf &origem)
{
    TArquivosConf::Assign(origem);
    if (const auto *o = dynamic_cast<const TArquivosConfMDFe *>(&origem)) {
        EmissaoPathMDFe = o->EmissaoPathMDFe;
        SalvarApenasMDFeProcessados = o->SalvarApenasMDFeProcessados;
        NormatizarMunicipios = o->NormatizarMunicipios;
        PathMDFe = o->PathMDFe;
        PathEvento = o->PathEvento;
        PathArquivoMunicipios = o->PathArquivoMunicipios;
    }
}

void TArquivosConfMDFe::GravarIni(base::IniFile &ini) const
{
    TArquivosConf::GravarIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    ini.writeBool(s, u"SalvarApenasMDFeProcessados"_s, SalvarApenasMDFeProcessados);
    ini.writeBool(s, u"EmissaoPathMDFe"_s, EmissaoPathMDFe);
    ini.writeBool(s, u"NormatizarMunicipios"_s, NormatizarMunicipios);
    ini.writeString(s, u"PathMDFe"_s, PathMDFe);
    ini.writeString(s, u"PathEvento"_s, PathEvento);
    ini.writeString(s, u"PathArquivoMunicipios"_s, PathArquivoMunicipios);
}

void TArquivosConfMDFe::LerIni(const base::IniFile &ini)
{
    TArquivosConf::LerIni(ini);
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // Each read passes the member's current value as the default, so a missing key leaves that
    // setting unchanged instead of clearing it.
    SalvarApenasMDFeProcessados = ini.readBool(s, u"SalvarApenasMDFeProcessados"_s, SalvarApenasMDFeProcessados);
    EmissaoPathMDFe = ini.readBool(s, u"EmissaoPathMDFe"_s, EmissaoPathMDFe);
    NormatizarMunicipios = ini.readBool(s, u"NormatizarMunicipios"_s, NormatizarMunicipios);
    PathMDFe = ini.readString(s, u"PathMDFe"_s, PathMDFe);
    PathEvento = ini.readString(s, u"PathEvento"_s, PathEvento);
    PathArquivoMunicipios = ini.readString(s, u"PathArquivoMunicipios"_s, PathArquivoMunicipios);
}

QString TArquivosConfMDFe::GetPathMDFe(const QString &CNPJ, const QString &IE, const QDate &Data)
{
    return GetPath(PathMDFe, kModelo, CNPJ, IE, Data, kModelo);
}

QString TArquivosConfMDFe::GetPathEvento(TpcnTpEvento tipoEvento, const QString &CNPJ, const QString &IE,
                                         const QDate &Data)
{
    QString pasta = GetPath(PathEvento, u"Evento"_s, CNPJ, IE, Data, kModelo);
    if (AdicionarLiteral) {
        // The kinds without a folder name (document inclusion, payment) go under their code, so
        // that their files do not mix in the events' own folder.
        QString nome = TipoEventoToStr(tipoEvento);
        if (nome.isEmpty())
            nome = TpEventoToStr(tipoEvento);
        pasta += u'/' + nome;
        // The type folder is appended after GetPath has returned, so it has to be created here;
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(pasta))
            throw EDAZuDFeException(u"Não foi possível criar a pasta: "_s + pasta);
    }
    return pasta;
}

QString TArquivosConfMDFe::PastaSchemasMDFe()
{
    return PastaSchemasInstalada(kModelo);
}

QString TArquivosConfMDFe::PastaSchemasPadrao() const
{
    return PastaSchemasMDFe();
}

TConfiguracoesMDFe::TConfiguracoesMDFe(TDAZuDFe *owner) : TConfiguracoes(owner)
{
    // The base constructor built the base groups: now the virtual factories give the MDF-e ones.
    CriarGrupos();
    SessaoIni = kModelo;
    WebServices().ResourceName = u"DAZuMDFeServicos"_s;
}

// Geral() and Arquivos() downcast with static_cast, unchecked, so these two factories must return
// the MDF-e types or classes derived from them.
std::unique_ptr<TGeralConf> TConfiguracoesMDFe::CriarGeralConf()
{
    return std::make_unique<TGeralConfMDFe>(this);
}

std::unique_ptr<TArquivosConf> TConfiguracoesMDFe::CriarArquivosConf()
{
    return std::make_unique<TArquivosConfMDFe>(this);
}

} // namespace mdfe
