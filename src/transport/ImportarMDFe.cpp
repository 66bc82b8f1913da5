// The document import into the manifest being keyed.
#include "transport/ImportarMDFe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/cte/component/Conhecimentos.h"
#include "documents/cte/component/DAZuCTe.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "transport/CadMDFe.h"

#include <QFileInfo>

namespace transport {

using namespace Qt::StringLiterals;

namespace {

// These texts serve both as the `tipo` argument and as the value stored in TIPO_MDFE. confere
// upper-cases the stored value before comparing, so they must stay in upper case.
const QString kCTe = u"CTE"_s;
const QString kNFe = u"NFE"_s;

// A null column counts as zero, so an import never fails for a missing value or weight.
base::Currency moeda(const QVariant &v)
{
    return v.isNull() ? base::Currency() : v.value<base::Currency>();
}

// The cargo's weight in KG as the CT-e declares it: its quantities in KG, and those in TON
// turned into KG; volumes, units and litres weigh nothing here.
base::Currency pesoEmKG(const cte::TCTe &c)
{
    base::Currency peso;
    const cte::TInfQCollection &q = c.infCTeNorm.infCarga.infQ;
    for (int i = 0; i < q.Count(); ++i) {
        // Quantities of 500 in KG and 2 in TON add up to 500 + 2 * 1000 = 2500. With no entry in
        // either unit the result stays zero.
        if (q[i].cUnid == dfe::uKG)
            peso += q[i].qCarga;
        else if (q[i].cUnid == dfe::uTON)
            peso += q[i].qCarga * base::Currency::fromUnits(1000);
    }
    return peso;
}

} // namespace

TImportarMDFe::TImportarMDFe(core::TDados &dados, TCadMDFe &manifesto) : m_dados(dados), m_manifesto(manifesto) {}

// Only the exact text "CTE" takes the CT-e branch; any other `tipo` is handled as an NF-e.
ResultadoImportacao TImportarMDFe::Importa(const QString &tipo, bool lerXML, int empresa, const QString &texto)
{
    if (tipo == kCTe)
        return lerXML ? CTeXML(empresa, texto) : CTePorNumero(empresa, texto);
    return lerXML ? NFeXML(empresa, texto) : NFePorNumero(empresa, texto);
}

// The importers call this before destinatario and acrescenta, so a refusal comes while neither the
// registry nor the manifest has been touched.
QString TImportarMDFe::confere(const QString &tipo) const
{
    if (!m_manifesto.Editavel())
        return u"Só é possível importar documentos em um MDFe aberto!"_s;
    // The manifest names its documents under one tag, chCTe or chNFe, by its kind.
    const QString atual = m_manifesto.Campo(u"TIPO_MDFE"_s).toString().trimmed().toUpper();
    // The kind binds only while there are documents. An empty manifest may hold either kind,
    // because acrescenta rewrites TIPO_MDFE with the one being imported.
    if (!m_manifesto.Documentos().isEmpty() && atual != tipo)
        return u"Este MDFe já tem documentos do tipo %1: não é possível misturar CTe e NFe no mesmo MDFe!"_s.arg(atual);
    return {};
}

// Callers must have checked that the document has 11 or 14 digits. This runs before the first
// change to the manifest, so an error thrown in here leaves the manifest as it was.
DestinatarioImportado TImportarMDFe::destinatario(const ParteImportada &parte, int empresa)
{
    DestinatarioImportado d;
    db::unitOfWork(m_dados.Conexao, [&] { d = EncontraOuCriaDestinatario(m_dados, parte, empresa); });
    return d;
}

// Builds the header for imports that do not take their route from a stored CT-e: from the session
// company's city to the recipient's. The origin comes from m_dados.idEmpresa, not from the
// `empresa` given to the importers.
QVariantMap TImportarMDFe::rotaDaEmpresa(const QString &tipo, int transportador, const DestinatarioImportado &d) const
{
    const QVariantMap e = core::linha(m_dados.Conexao, u"select UF, ID_CIDADE from EMPRESA where CODIGO = :E"_s,
                                      {{u"E"_s, m_dados.idEmpresa}});
    // The keys are header field names that acrescenta passes on to AlteraCampo. A city code of 0
    // becomes a null ID_DESTINO, so the field is left empty instead of pointing at a city 0.
    return {{u"FK_TRANSPORTADOR"_s, transportador},
            {u"TIPO_MDFE"_s, tipo},
            {u"UF_INICIO"_s, e.value(u"UF"_s).toString()},
            {u"ID_ORIGEM"_s, e.value(u"ID_CIDADE"_s)},
            {u"UF_FIM"_s, d.uf},
            {u"ID_DESTINO"_s, d.codCidade > 0 ? QVariant(d.codCidade) : QVariant()}};
}

// The only place where an import changes the manifest, so every refusal has to come before it. The
// fields are applied in the key order of QVariantMap, which is alphabetical, not in the order the
// callers list them.
void TImportarMDFe::acrescenta(const QVariantMap &cabecalho, const QString &chave, int numero, int destinatario,
                               const base::Currency &valor, const base::Currency &peso)
{
    for (auto it = cabecalho.cbegin(); it != cabecalho.cend(); ++it)
        m_manifesto.AlteraCampo(it.key(), it.value());
    // The initialiser is positional: key, number, recipient code, value, weight. The last two have
    // the same type, so swapping them would still compile.
    m_manifesto.InsereDocumento({chave, numero, destinatario, valor, peso});
    // The weights summed are in KG.
    m_manifesto.AlteraCampo(u"UNIDADE_CARGA"_s, u"1"_s);
}

ResultadoImportacao TImportarMDFe::CTePorNumero(int empresa, const QString &numero)
{
    static const QString naoEncontrado = u"CTe não foi encontrada ou não foi transmitido!"_s;
    bool ok = false;
    // Text that is not a whole number is answered as not found, without a query.
    const int n = numero.trimmed().toInt(&ok);
    if (!ok)
        return {false, naoEncontrado};
    // The query does not filter by series, so one number may match several rows. Transmitted ones
    // ('T') sort first, then the lowest CODIGO; a null MODELO counts as 57.
    const QVariantMap c = core::linha(m_dados.Conexao,
                                      u"select first 1 SITUACAO, FKTRANSPORTADOR, UFINI, CODMUNINI, UFFIM, CODMUNFIM, CHAVE,"
                                      " NUMERO, FK_DESTINATARIO, VALOR_CARGA, QTD from CTE_MASTER"
                                      " where NUMERO = :N and FKEMPRESA = :E and coalesce(MODELO, 57) = 57"
                                      " order by case when SITUACAO = 'T' then 0 else 1 end, CODIGO"_s,
                                      {{u"N"_s, n}, {u"E"_s, empresa}});
    // Given that order, a first row in another status means that no row with this number was
    // transmitted.
    if (c.isEmpty() || c.value(u"SITUACAO"_s).toString().trimmed() != u"T"_s)
        return {false, naoEncontrado};
    if (const QString m = confere(kCTe); !m.isEmpty())
        return {false, m};
    // The stored CT-e already has its route, carrier and recipient code, so neither rotaDaEmpresa
    // nor destinatario is needed and this path writes nothing to the database.
    acrescenta({{u"FK_TRANSPORTADOR"_s, c.value(u"FKTRANSPORTADOR"_s).toInt()},
                {u"TIPO_MDFE"_s, kCTe},
                {u"UF_INICIO"_s, c.value(u"UFINI"_s).toString()},
                {u"ID_ORIGEM"_s, c.value(u"CODMUNINI"_s)},
                {u"UF_FIM"_s, c.value(u"UFFIM"_s).toString()},
                {u"ID_DESTINO"_s, c.value(u"CODMUNFIM"_s)},
                {u"CARGA_PROPRIA"_s, u"S"_s}},
               c.value(u"CHAVE"_s).toString().trimmed(), c.value(u"NUMERO"_s).toInt(),
               c.value(u"FK_DESTINATARIO"_s).toInt(), moeda(c.value(u"VALOR_CARGA"_s)), moeda(c.value(u"QTD"_s)));
    return {true, {}};
}

ResultadoImportacao TImportarMDFe::NFePorNumero(int empresa, const QString &numero)
{
    static const QString naoEncontrada = u"Nota não foi encontrada!"_s;
    bool ok = false;
    const int n = numero.trimmed().toInt(&ok);
    if (!ok)
        return {false, naoEncontrada};
    // Status '2' sorts first, so a note in another status is picked only when the number has none
    // in '2', and ConfereAutorizada then words the refusal.
    const QVariantMap nota = core::linha(m_dados.Conexao,
                                         u"select first 1 SITUACAO, ID_TRANSPORTADOR, ID_CLIENTE, CHAVE, NUMERO, TOTAL, PESOL"
                                         " from NFE_MASTER where NUMERO = :N and FKEMPRESA = :E"
                                         " order by case when SITUACAO = '2' then 0 else 1 end, CODIGO"_s,
                                         {{u"N"_s, n}, {u"E"_s, empresa}});
    if (nota.isEmpty())
        return {false, naoEncontrada};
    if (const QString m = ConfereAutorizada(numero, nota.value(u"SITUACAO"_s).toString()); !m.isEmpty())
        return {false, m};
    if (const QString m = confere(kNFe); !m.isEmpty())
        return {false, m};
    // The note refers to a PESSOA row, while the manifest needs a CTE_DESTINATARIO code, so the
    // customer is first turned into a recipient.
    ParteImportada parte;
    if (!ClienteDaNota(m_dados, nota.value(u"ID_CLIENTE"_s), parte))
        return {false, u"O cliente da Nota %1 não foi encontrado!"_s.arg(numero.trimmed())};
    // EncontraOuCriaDestinatario leaves this check to its caller.
    if (DocumentoFormatado(parte.documento).isEmpty())
        return {false, MensagemDocumentoInvalido(parte.documento)};
    // The only write of this path, placed after the last refusal so that a refused note creates no
    // recipient.
    const DestinatarioImportado d = destinatario(parte, empresa);
    acrescenta(rotaDaEmpresa(kNFe, nota.value(u"ID_TRANSPORTADOR"_s).toInt(), d), nota.value(u"CHAVE"_s).toString().trimmed(),
               nota.value(u"NUMERO"_s).toInt(), d.codigo, moeda(nota.value(u"TOTAL"_s)), moeda(nota.value(u"PESOL"_s)));
    return {true, {}};
}

ResultadoImportacao TImportarMDFe::CTeXML(int empresa, const QString &caminho)
{
    if (caminho.trimmed().isEmpty() || !QFileInfo(caminho).isFile())
        return {false, u"Arquivo não encontrado!"_s};
    // Only read, never configured: the file is the whole source.
    cte::TDAZuCTe componente;
    // A base::Error raised while loading becomes the message of a refused import instead of
    // reaching the caller as an exception.
    try {
        componente.Conhecimentos().Clear();
        componente.Conhecimentos().LoadFromFile(caminho);
    } catch (const base::Error &e) {
        return {false, e.message()};
    }
    // A file can load without error and still hold no CT-e, and taking element 0 below needs at
    // least one.
    if (componente.Conhecimentos().Count() == 0)
        return {false, u"O arquivo não contém um CTe: %1"_s.arg(caminho)};
    // A reference into the component's list: it holds only while `componente` lives and the list
    // is not cleared or reloaded.
    const cte::TCTe &c = componente.Conhecimentos()[0].CTe();
    // An Id of "CTe" plus 44 digits has 47 characters; mid(3) drops the prefix and leaves the key.
    // An Id without the prefix is taken whole.
    const QString chave = c.infCTe.Id.startsWith(u"CTe"_s) ? c.infCTe.Id.mid(3) : c.infCTe.Id;
    if (chave.size() != 44 || base::onlyDigits(chave) != chave)
        return {false, u"O arquivo não contém um CTe com chave de acesso válida: %1"_s.arg(caminho)};
    const cte::TDest &dest = c.dest;
    // The values follow the field order of ParteImportada, so reordering that struct would
    // silently misplace them. The postal code arrives as a number, 01310100 as 1310100, and goes
    // on without its leading zeros; 0 means none.
    const ParteImportada parte{dest.CNPJCPF,          dest.xNome,
                               dest.IE,               dest.enderDest.xLgr,
                               dest.enderDest.nro,    dest.enderDest.xBairro,
                               dest.enderDest.xMun,   dest.enderDest.UF,
                               dest.enderDest.cMun,   dest.enderDest.CEP > 0 ? QString::number(dest.enderDest.CEP) : QString()};
    if (DocumentoFormatado(parte.documento).isEmpty())
        return {false, MensagemDocumentoInvalido(parte.documento)};
    if (const QString m = confere(kCTe); !m.isEmpty())
        return {false, m};
    const DestinatarioImportado d = destinatario(parte, empresa);
    // The carrier is passed as 0, as the file gives no carrier code of this registry.
    acrescenta(rotaDaEmpresa(kCTe, 0, d), chave, c.ide.nCT, d.codigo, c.infCTeNorm.infCarga.vCarga, pesoEmKG(c));
    return {true, {}};
}

ResultadoImportacao TImportarMDFe::NFeXML(int empresa, const QString &caminho)
{
    NFeLida nfe;
    // LeNFeXML has already refused a recipient that has neither a CPF nor a CNPJ, so the document
    // is not checked again here.
    if (const QString m = LeNFeXML(caminho, nfe); !m.isEmpty())
        return {false, m};
    if (const QString m = confere(kNFe); !m.isEmpty())
        return {false, m};
    const DestinatarioImportado d = destinatario(nfe.destinatario, empresa);
    acrescenta(rotaDaEmpresa(kNFe, 0, d), nfe.chave, nfe.numero, d.codigo, nfe.total, nfe.pesoL);
    return {true, {}};
}

} // namespace transport
