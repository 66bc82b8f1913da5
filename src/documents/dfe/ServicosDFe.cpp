// The endpoint table of the document component and its lookup, and the schema lookup.
#include "documents/dfe/DAZuDFe.h"

#include "platform/base/IniFile.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace dfe {

using namespace Qt::StringLiterals;

// With false the table is parsed again from Params, but LerParams runs only while Params is empty:
// a reload sees text changed in Params, not a change at its source. The old IniFile is destroyed
// on a reload, so a reference taken earlier from params() must not be used afterwards.
void TDAZuDFe::CarregarIniParams(bool SoSeNaoCarregado)
{
    if (SoSeNaoCarregado && m_iniParamsCarregado)
        return;
    TWebServicesConf &w = Configuracoes().WebServices();
    if (w.Params.isEmpty())
        w.LerParams();
    m_iniParams = std::make_unique<base::IniFile>(base::IniFile::fromText(w.Params));
    m_iniParamsCarregado = true;
}

// Loads the table on first use, so lookups need no explicit call to CarregarIniParams before them.
const base::IniFile &TDAZuDFe::params()
{
    CarregarIniParams(true);
    return *m_iniParams;
}

// The empty answer makes LerServicoDeParams skip its schema check altogether.
QString TDAZuDFe::SchemaDoServico(const QString &NomeServico) const
{
    Q_UNUSED(NomeServico);
    return {};
}

// Takes what stands between the separator and ".xsd": with "_v" as separator, "nfe_v4.00.xsd"
// gives "4.00". A name without the separator gives an empty text, which TextoComoVersao turns into
// 0.
QString TDAZuDFe::VersaoDoArqSchema(const QString &NomeArquivo) const
{
    const qsizetype inicio = NomeArquivo.indexOf(m_separadorVersaoSchema);
    if (inicio < 0)
        return {};
    const qsizetype de = inicio + m_separadorVersaoSchema.size();
    const qsizetype fim = NomeArquivo.indexOf(u".xsd"_s, de, Qt::CaseInsensitive);
    // A length of -1 takes everything to the end when the extension is absent.
    return NomeArquivo.mid(de, fim < 0 ? -1 : fim - de);
}

// Two decimals, as the schema file names and table keys are matched: 4 becomes "4.00". Zero or
// less means no version and gives an empty text.
QString TDAZuDFe::VersaoComoTexto(double Versao) const
{
    return Versao > 0 ? QString::number(Versao, 'f', 2) : QString();
}

// Accepts a comma or a point, so "4,00" and "4.00" both give 4. Text that is no number gives 0,
// which the version searches can never pick because they start from 0 and want more.
double TDAZuDFe::TextoComoVersao(const QString &Texto) const
{
    bool ok = false;
    const double v = QString(Texto).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? v : 0;
}

void TDAZuDFe::LerVersaoSchema(const QString &NomeSchema, double &Versao, QString &ArqSchema)
{
    if (NomeSchema.isEmpty())
        return;
    ArqSchema.clear();
    const QString pasta = Configuracoes().Arquivos().PathSchemas();
    // The file list is kept until the folder setting changes, so schemas added later to the same
    // folder are not seen once a list has been read.
    if (pasta != m_pathSchemas) {
        m_listaDeSchemas.clear();
        m_pathSchemas = pasta;
    }
    if (m_listaDeSchemas.isEmpty()) {
        m_listaDeSchemas = QDir(pasta).entryList({u"*.xsd"_s}, QDir::Files, QDir::Name);
        if (m_listaDeSchemas.isEmpty())
            throw EDAZuDFeException(u"Nenhum arquivo de Schema encontrado na pasta: "_s + u'\n' + pasta);
        m_listaDeSchemas.sort();
    }
    const QString exato = Versao > 0 ? NomeSchema + m_separadorVersaoSchema + VersaoComoTexto(Versao) + u".xsd"_s
                                     : NomeSchema + u".xsd"_s;
    // Names compare without regard to case: the service's schema kind is "Nfe", its file "nfe_v4.00.xsd".
    for (const QString &nome : std::as_const(m_listaDeSchemas))
        if (nome.compare(exato, Qt::CaseInsensitive) == 0) {
            // No separator is added here: the configured folder has to end with one.
            ArqSchema = pasta + nome;
            return;
        }
    if (Versao <= 0)
        return;
    double melhor = 0;
    const QString prefixo = NomeSchema + m_separadorVersaoSchema;
    for (const QString &nome : std::as_const(m_listaDeSchemas))
        if (nome.startsWith(prefixo, Qt::CaseInsensitive)) {
            const double v = TextoComoVersao(VersaoDoArqSchema(nome));
            if (v > melhor && v <= Versao)
                melhor = v;
        }
    Versao = melhor;
}

// Looks only at the list LerVersaoSchema has already filled, so that method must run first; with
// an empty list the answer is false.
bool TDAZuDFe::temSchemaDoTipo(const QString &NomeSchema) const
{
    const QString prefixo = NomeSchema + m_separadorVersaoSchema;
    return std::ranges::any_of(m_listaDeSchemas, [&](const QString &n) {
        return n.startsWith(prefixo, Qt::CaseInsensitive) || n.compare(NomeSchema + u".xsd"_s, Qt::CaseInsensitive) == 0;
    });
}

// Versao goes in as the version wanted and comes out as the version of the key used, or 0 when
// only the bare service name was left to try. A missing section leaves Versao unchanged and URL
// empty.
void TDAZuDFe::LerServicoChaveDeParams(const QString &NomeSessao, const QString &NomeServico, double &Versao,
                                       QString &URL)
{
    URL.clear();
    const double desejada = Versao;
    const base::IniFile &ini = params();
    if (!ini.sectionExists(NomeSessao))
        return;
    const QString prefixo = NomeServico.toUpper() + u'_';
    QString chave;
    double achada = 0;
    if (!ini.readString(NomeSessao, prefixo + QString::number(desejada, 'f', 2), {}).isEmpty()) {
        achada = desejada;
        chave = prefixo + QString::number(desejada, 'f', 2);
    } else {
        // The newest version not above the wanted one; the first key of a version wins.
        for (const QString &k : ini.keys(NomeSessao)) {
            const QString maiuscula = k.toUpper();
            if (!maiuscula.startsWith(prefixo))
                continue;
            const double v = TextoComoVersao(maiuscula.mid(prefixo.size()));
            // Wanting 4.00 with keys for 1.00, 3.10 and 5.00 takes 1.00, then 3.10, and passes
            // over 5.00. A suffix that is no number reads as 0 and cannot win.
            if (v > achada && v <= desejada) {
                achada = v;
                chave = k;
            }
        }
    }
    Versao = achada;
    URL = ini.readString(NomeSessao, achada > 0 ? chave : NomeServico, {});
}

void TDAZuDFe::LerDeParams(const QString &NomeSessao, const QString &NomeServico, double &Versao, QString &Servico)
{
    LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
}

// Searches the section of the model, state and environment, then follows its "Usar" entries until
// one gives a URL, and finally settles the version against the installed schemas.
void TDAZuDFe::LerServicoDeParams(const QString &ModeloDFe, const QString &UF, dfe::TpcnTipoAmbiente TipoAmbiente,
                                  const QString &NomeServico, double &Versao, QString &URL, QString &Servico,
                                  QString &SoapAction)
{
    if (ModeloDFe.isEmpty())
        throw EDAZuDFeException(u"ModeloDFe não pode ser vazio"_s);
    if (UF.isEmpty())
        throw EDAZuDFeException(u"UF não pode ser vazia"_s);
    const base::IniFile &ini = params();
    const QString recurso = Configuracoes().WebServices().ResourceName;
    // Model "NFe" and state "SP" give "NFe_SP_P" in production and "NFe_SP_H" otherwise.
    QString sessao = ModeloDFe + u'_' + UF + u'_' + (TipoAmbiente == dfe::taProducao ? u'P' : u'H');
    const double desejada = Versao;
    double v = desejada;
    // Works on whatever sessao currently names. Each search restarts from the wanted version,
    // because a section without a fitting key sets v to 0, and searching the next one with 0 would
    // reject its versioned keys.
    const auto procurar = [&] {
        v = desejada;
        LerServicoChaveDeParams(sessao, NomeServico, v, URL);
        // The WSDL name and the SOAP action of the version found; they never change that version.
        Servico.clear();
        SoapAction.clear();
        if (const QString s = ini.readString(sessao, u"WSDL"_s, {}); !s.isEmpty()) {
            double vs = v;
            LerDeParams(s, NomeServico, vs, Servico);
        }
        if (const QString s = ini.readString(sessao, u"SoapAction"_s, {}); !s.isEmpty()) {
            double vs = v;
            LerDeParams(s, NomeServico, vs, SoapAction);
        }
    };
    procurar();
    // Sections are compared whole (letter case aside, as the table reads them): a name that merely
    // contains a visited one is no loop.
    QSet<QString> visitadas;
    while (URL.isEmpty()) {
        // If A uses B and B uses A, the third pass finds A already visited and throws, so the loop
        // always ends.
        if (visitadas.contains(sessao.toUpper()))
            throw EDAZuDFeException(u"Redirecionamento circular detectado: Sessão \""_s + sessao + u"\" no arquivo \""_s +
                                    recurso + u'"');
        visitadas.insert(sessao.toUpper());
        if (!ini.sectionExists(sessao))
            throw EDAZuDFeException(u"Sessão \""_s + sessao + u"\", não encontrada no arquivo \""_s + recurso + u'"');
        const QString usar = ini.readString(sessao, u"Usar"_s, {});
        if (usar.isEmpty())
            throw EDAZuDFeException(u"URL para o serviço \""_s + NomeServico + u"\" não encontrada na sessão \""_s +
                                    sessao + u"\" no arquivo \""_s + recurso + u'"');
        // The next search clears Servico and SoapAction too, so both come from the section that
        // supplied the URL.
        sessao = usar;
        procurar();
    }
    // The version is the address key's. A message laid out in an older layout than the address
    // expects would be refused by the authority, so the matching schema must be installed.
    if (const QString schema = SchemaDoServico(NomeServico); !schema.isEmpty()) {
        // An address key without a version is checked against the version the caller wanted.
        double vs = v > 0 ? v : desejada;
        QString arquivo;
        LerVersaoSchema(schema, vs, arquivo);
        // A kind with no schema file at all (the CSC administration has none published) is not
        // held to one; a kind installed in other versions only is.
        if (v > 0 && arquivo.isEmpty() && temSchemaDoTipo(schema))
            throw EDAZuDFeException(u"Arquivo de Schema não encontrado: "_s + schema + m_separadorVersaoSchema +
                                    VersaoComoTexto(v) + u".xsd"_s + u'\n' + Configuracoes().Arquivos().PathSchemas());
        // With no version in the key, the schema decides: wanting 4.00 with 3.10 as the newest
        // installed below it gives 3.10.
        if (v <= 0 && vs > 0)
            v = vs;
    }
    // Versao is written only here, so an exception leaves the caller's value untouched, though URL
    // may already be filled.
    Versao = v > 0 ? v : desejada;
}

void TDAZuDFe::LerServicoDeParams(const QString &ModeloDFe, const QString &UF, dfe::TpcnTipoAmbiente TipoAmbiente,
                                  const QString &NomeServico, double &Versao, QString &URL)
{
    QString servico, acao;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, acao);
}

// Runs the whole lookup, so it throws in the same cases, even though only the version is wanted.
double TDAZuDFe::LerVersaoDeParams(const QString &ModeloDFe, const QString &UF, dfe::TpcnTipoAmbiente TipoAmbiente,
                                   const QString &NomeServico, double VersaoBase)
{
    double versao = VersaoBase;
    QString url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
    return versao;
}

// The address may belong to an older version than VersaoBase, and this call does not tell which;
// LerVersaoDeParams does.
QString TDAZuDFe::LerURLDeParams(const QString &ModeloDFe, const QString &UF, dfe::TpcnTipoAmbiente TipoAmbiente,
                                 const QString &NomeServico, double VersaoBase)
{
    double versao = VersaoBase;
    QString url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
    return url;
}

} // namespace dfe
