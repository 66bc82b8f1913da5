// The file settings: the default folders and the sub-folders documents are sorted into.
#include "documents/dfe/Configuracoes.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/DAZuDFe.h"
#include "platform/base/Clock.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Text.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

// An empty folder stays empty, because adding a separator would turn it into the root "/".
// Otherwise "/dados" becomes "/dados/", and a folder already ending in "/" is only trimmed.
QString comSeparador(const QString &pasta)
{
    const QString p = pasta.trimmed();
    return p.isEmpty() || p.endsWith(u'/') ? p : p + u'/';
}

// Missing parent folders are created too, and an existing folder is no error. An empty path is
// ignored; a failure throws with the folder's name.
void criarPasta(const QString &pasta)
{
    if (!pasta.isEmpty() && !QDir().mkpath(pasta))
        throw EDAZuDFeException(u"Não foi possível criar a pasta: "_s + pasta);
}

} // namespace

QString OrdenacaoPathDescricao(TTagOrdenacaoPath item)
{
    switch (item) {
    case opCNPJ: return u"CNPJ"_s;
    case opModelo: return u"Modelo"_s;
    case opData: return u"Data"_s;
    case opLiteral: return u"Literal"_s;
    case opIE: return u"IE"_s;
    // opNenhum leaves the switch and shares the final text with any value outside the list.
    case opNenhum: break;
    }
    return u"(nenhum)"_s;
}

// A blank folder is replaced by the default in the member itself, even though the method is const.
// From the first call on, the default counts as the configured value, and GravarIni saves it. The
// separator is added only to the returned text.
QString TArquivosConf::PathSalvar() const
{
    if (m_pathSalvar.trimmed().isEmpty())
        m_pathSalvar = base::pathJoin(base::programFolder(), u"Docs"_s);
    return comSeparador(m_pathSalvar);
}

QString TArquivosConf::PathSchemas() const
{
    // Works like PathSalvar: the default is stored on first reading and kept.
    if (m_pathSchemas.trimmed().isEmpty())
        m_pathSchemas = PastaSchemasPadrao();
    return comSeparador(m_pathSchemas);
}

QString TArquivosConf::PastaSchemasPadrao() const
{
    return base::schemasFolder();
}

QString TArquivosConf::PastaSchemasInstalada(const QString &modeloDFe)
{
    // The schema set of each kind's current layout, as the build installs the repository's schemas/.
    static const QHash<QString, QString> conjuntos{{u"NFe"_s, u"nfe-pl010"_s},
                                                   {u"MDFe"_s, u"mdfe/schemas/v3_0"_s},
                                                   {u"CTe"_s, u"cte/schemas/v4_0"_s}};
    // The kind must match a key exactly, case included. An unknown one gives an empty value and
    // falls back to the common schemas folder.
    const QString conjunto = conjuntos.value(modeloDFe);
    return conjunto.isEmpty() ? base::schemasFolder() : base::pathJoin(base::schemasFolder(), conjunto);
}

// Returns an empty text when all is well, otherwise the warning to show. Only files directly in
// the folder count, not those in its sub-folders.
QString TArquivosConf::AvisoPastaSchemas(const QString &pasta, const QString &padrao)
{
    const QString usada = pasta.trimmed().isEmpty() ? padrao : pasta.trimmed();
    if (!QDir(usada).entryList({u"*.xsd"_s}, QDir::Files).isEmpty())
        return {};
    return u"Nenhum arquivo de Schema encontrado na pasta: "_s + u'\n' + usada;
}

QString TArquivosConf::IniServicos() const
{
    // The file name comes from the web services' ResourceName at the first reading, and a later
    // change of that name does not alter the stored path. fpConfiguracoes must be set by then.
    if (m_iniServicos.trimmed().isEmpty())
        m_iniServicos = base::pathJoin(base::programFolder(), fpConfiguracoes->WebServices().ResourceName + u".ini"_s);
    return m_iniServicos;
}

// Together with SetSepararPorDia this keeps one rule: separation by day implies separation by
// month. Turning the month off therefore turns the day off.
void TArquivosConf::SetSepararPorMes(bool valor)
{
    m_porMes = valor;
    if (!valor)
        m_porDia = false;
}

// Turning the day on brings the month with it; turning it off leaves the month as it was.
void TArquivosConf::SetSepararPorDia(bool valor)
{
    m_porDia = valor;
    if (valor)
        m_porMes = true;
}

// Starts from the base folder, appends one level for each item of OrdenacaoPath, creates the
// result on disk and returns it. Asking for a path thus has a side effect and can throw.
QString TArquivosConf::GetPath(const QString &APath, const QString &ALiteral, const QString &CNPJ, const QString &IE,
                               const QDate &Data, const QString &ModeloDescr)
{
    QString pasta = APath.trimmed().isEmpty() ? PathSalvar() : APath.trimmed();
    // The order is fixed on first use: later changes of the flags do not reorder the folders.
    if (OrdenacaoPath.isEmpty()) {
        // The flags are read only while the list is empty. A list already filled decides the
        // levels and their order by itself, whatever the flags say, although the date item still
        // looks at the year, month and day flags.
        if (SepararPorCNPJ)
            OrdenacaoPath << opCNPJ;
        if (SepararPorIE)
            OrdenacaoPath << opIE;
        if (SepararPorModelo)
            OrdenacaoPath << opModelo;
        if (SepararPorAno || m_porMes || m_porDia)
            OrdenacaoPath << opData;
        if (AdicionarLiteral)
            OrdenacaoPath << opLiteral;
    }
    // The base may or may not end in a separator (PathSalvar's does), so one is added only when
    // needed.
    const auto acrescentar = [&pasta](const QString &parte) {
        if (!pasta.endsWith(u'/'))
            pasta += u'/';
        pasta += parte;
    };
    // The owner may be null; the uses below test it before asking for the certificate or the model
    // name.
    TDAZuDFe *componente = fpConfiguracoes->Owner();
    for (TTagOrdenacaoPath item : std::as_const(OrdenacaoPath)) {
        switch (item) {
        case opCNPJ: {
            // The alphanumeric CNPJ keeps its letters: they tell one company's folder from another's.
            QString documento = base::upperCase(CNPJ).remove(QRegularExpression(u"[^0-9A-Z]"_s));
            // Without a CNPJ from the caller, the one in the owner's certificate names the folder.
            // If that is empty too, the level is skipped.
            if (documento.isEmpty() && componente)
                documento = componente->SSL().CNPJCertificado();
            if (!documento.isEmpty())
                acrescentar(documento);
            break;
        }
        case opIE:
            // An IE without digits, such as "ISENTO", adds no level.
            if (const QString ie = base::onlyDigits(IE); !ie.isEmpty())
                acrescentar(ie);
            break;
        case opModelo:
            // The caller's description wins; without one, the owner component names its model.
            acrescentar(!ModeloDescr.isEmpty() ? ModeloDescr
                                                : (componente ? componente->GetNomeModeloDFe() : QString()));
            break;
        case opData: {
            // An absent or invalid date files the document under today.
            const QDate d = Data.isValid() ? Data : base::Clock::today();
            // For July 2030, year and month give "2030/07", while the month alone gives "203007"
            // as a single level. The year alone gives "2030".
            if (SepararPorAno) {
                acrescentar(d.toString(u"yyyy"_s));
                if (m_porMes)
                    acrescentar(d.toString(u"MM"_s));
            } else if (m_porMes) {
                acrescentar(d.toString(u"yyyyMM"_s));
            }
            // The day is a further level under the month: the 15th gives "2030/07/15", or
            // "203007/15" without the year.
            if (m_porMes && m_porDia)
                acrescentar(d.toString(u"dd"_s));
            break;
        }
        case opLiteral:
            // The literal is not repeated when the path already ends with it, as when the base
            // folder was chosen with that name.
            if (!ALiteral.isEmpty() && !pasta.endsWith(ALiteral))
                acrescentar(ALiteral);
            break;
        case opNenhum:
            break;
        }
    }
    criarPasta(pasta);
    return pasta;
}

QString TArquivosConf::pastaDownload(const QString &xNome)
{
    // An empty download folder takes the saving folder and stores it in the setting, so later
    // changes to PathSalvar no longer reach it.
    if (DownloadDFe.PathDownload.isEmpty())
        DownloadDFe.PathDownload = PathSalvar();
    QString pasta = DownloadDFe.PathDownload;
    if (DownloadDFe.SepararPorNome && !xNome.isEmpty()) {
        QString nome;
        // Only letters and digits survive, so separators and punctuation in a name cannot form
        // extra levels: "Loja A/B" becomes "LojaAB".
        for (QChar c : xNome)
            if (c.isLetterOrNumber())
                nome += c;
        pasta = comSeparador(pasta) + nome;
    }
    return pasta;
}

QString TArquivosConf::GetPathDownload(const QString &xNome, const QString &CNPJ, const QString &IE, const QDate &Data)
{
    // The download folder is only the base: GetPath still adds the usual levels, with "Down" as
    // the literal.
    return GetPath(pastaDownload(xNome), u"Down"_s, CNPJ, IE, Data);
}

QString TArquivosConf::GetPathDownloadEvento(dfe::TpcnTpEvento tipoEvento, const QString &xNome,
                                             const QString &CNPJ, const QString &IE, const QDate &Data)
{
    QString pasta = GetPath(pastaDownload(xNome), u"Evento"_s, CNPJ, IE, Data);
    // The event type becomes one more level below what GetPath built and created, which is why the
    // folder has to be created again afterwards.
    if (AdicionarLiteral)
        pasta += u'/' + dfe::TpEventoToStr(tipoEvento);
    criarPasta(pasta);
    return pasta;
}

// Copies the raw members, so a blank folder stays blank and takes its default later. The month and
// day flags are copied directly because the source already respects their rule. OrdenacaoPath
// comes along, so an order fixed there is fixed here too; fpConfiguracoes is left alone.
void TArquivosConf::Assign(const TArquivosConf &o)
{
    m_pathSalvar = o.m_pathSalvar;
    m_pathSchemas = o.m_pathSchemas;
    m_iniServicos = o.m_iniServicos;
    Salvar = o.Salvar;
    AdicionarLiteral = o.AdicionarLiteral;
    SepararPorCNPJ = o.SepararPorCNPJ;
    SepararPorIE = o.SepararPorIE;
    SepararPorModelo = o.SepararPorModelo;
    SepararPorAno = o.SepararPorAno;
    m_porMes = o.m_porMes;
    m_porDia = o.m_porDia;
    OrdenacaoPath = o.OrdenacaoPath;
    DownloadDFe = o.DownloadDFe;
}

void TArquivosConf::GravarIni(base::IniFile &ini) const
{
    // Without a section name nothing is written.
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // The members are written as stored, not through the getters: a folder never asked for is
    // saved blank instead of with its default. OrdenacaoPath is not saved.
    ini.writeString(s, u"PathSalvar"_s, m_pathSalvar);
    ini.writeString(s, u"PathSchemas"_s, m_pathSchemas);
    ini.writeString(s, u"IniServicos"_s, m_iniServicos);
    ini.writeBool(s, u"SalvarArq"_s, Salvar);
    ini.writeBool(s, u"AdicionarLiteral"_s, AdicionarLiteral);
    ini.writeBool(s, u"SepararPorCNPJ"_s, SepararPorCNPJ);
    ini.writeBool(s, u"SepararPorIE"_s, SepararPorIE);
    ini.writeBool(s, u"SepararPorModelo"_s, SepararPorModelo);
    ini.writeBool(s, u"SepararPorAno"_s, SepararPorAno);
    ini.writeBool(s, u"SepararPorMes"_s, m_porMes);
    ini.writeBool(s, u"SepararPorDia"_s, m_porDia);
    ini.writeString(s, u"Download.PathDownload"_s, DownloadDFe.PathDownload);
    ini.writeBool(s, u"Download.SepararPorNome"_s, DownloadDFe.SepararPorNome);
}

void TArquivosConf::LerIni(const base::IniFile &ini)
{
    const QString s = sessao();
    if (s.isEmpty())
        return;
    // Each current value is the default of its own reading, so a key absent from the file leaves
    // the setting as it was.
    m_pathSalvar = ini.readString(s, u"PathSalvar"_s, m_pathSalvar);
    m_pathSchemas = ini.readString(s, u"PathSchemas"_s, m_pathSchemas);
    m_iniServicos = ini.readString(s, u"IniServicos"_s, m_iniServicos);
    Salvar = ini.readBool(s, u"SalvarArq"_s, Salvar);
    AdicionarLiteral = ini.readBool(s, u"AdicionarLiteral"_s, AdicionarLiteral);
    SepararPorCNPJ = ini.readBool(s, u"SepararPorCNPJ"_s, SepararPorCNPJ);
    SepararPorIE = ini.readBool(s, u"SepararPorIE"_s, SepararPorIE);
    SepararPorModelo = ini.readBool(s, u"SepararPorModelo"_s, SepararPorModelo);
    SepararPorAno = ini.readBool(s, u"SepararPorAno"_s, SepararPorAno);
    // Month and day go through the setters, in this order, to keep their rule. A file with the
    // month off and the day on ends with both on, since the day is applied last. If the day's key
    // is absent, a month turned off has already cleared it.
    SetSepararPorMes(ini.readBool(s, u"SepararPorMes"_s, m_porMes));
    SetSepararPorDia(ini.readBool(s, u"SepararPorDia"_s, m_porDia));
    DownloadDFe.PathDownload = ini.readString(s, u"Download.PathDownload"_s, DownloadDFe.PathDownload);
    DownloadDFe.SepararPorNome = ini.readBool(s, u"Download.SepararPorNome"_s, DownloadDFe.SepararPorNome);
}

} // namespace dfe
