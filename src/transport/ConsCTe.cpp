// The CT-e OS list's select and its actions on a row.
#include "transport/ConsCTe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/cte/services/WebServicesCTe.h"
#include "platform/base/Clock.h"
#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/db/NextKey.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "registry/Rotinas.h"
#include "transport/CadCTe.h"
#include "transport/ConsCTeRodo.h"
#include "transport/DmCTe.h"
#include "transport/TransmissaoCTeOS.h"

namespace transport {

using namespace Qt::StringLiterals;
using registry::semPontuacao;

// Maps the one-character status to its label by its distance from '1': "3" gives index 2,
// "CANCELADA". An empty, longer or out-of-range code gives an empty string, so the array is never
// read outside its six entries.
QString TextoDaSituacaoOS(const QString &situacao)
{
    static const char *const textos[] = {"ABERTA", "TRANSMITIDA", "CANCELADA", "DUPLICIDADE", "INUTILIZADA", "DENEGADA"};
    const QString s = situacao.trimmed();
    if (s.size() != 1 || s[0] < u'1' || s[0] > u'6')
        return {};
    return QString::fromLatin1(textos[s[0].unicode() - u'1']);
}

// The comparison is exact, without the trimming done for the label, so a padded status enables
// nothing. At most one of the two flags is true, and a status other than "1" or "2" leaves both
// false.
HabilitacaoCTeOS HabilitacaoPorSituacaoOS(const QString &situacao)
{
    return {situacao == u"1"_s, situacao == u"2"_s};
}

// Builds the list's select from the filter. What the user types travels only as a bound parameter;
// the column names joined into the text come from fixed literals. The company and the date range
// are always applied.
SelectCTeOS SelectDaListaOS(const FiltroCTeOS &f, int empresa)
{
    // The position here is the column index of the filter and must stay in step with the cases of
    // the search switch below: index 2 is CHAVE in both places.
    static const char *const ordens[] = {"NUMERO", "DATA", "CHAVE", "PROTOCOLO", "TOTAL", "SITUACAO"};
    SelectCTeOS s;
    QString w = u" and FKEMPRESA = :EMPRESA and DATA between :DE and :ATE"_s;
    s.parametros = {{u"EMPRESA"_s, empresa}, {u"DE"_s, f.de}, {u"ATE"_s, f.ate}};
    const QString busca = f.busca.trimmed();
    // An index outside 0 to 5 falls back to 0, so both the search and the order then use NUMERO.
    const int coluna = f.coluna >= 0 && f.coluna < 6 ? f.coluna : 0;
    if (!busca.isEmpty()) {
        switch (coluna) {
        case 0:
            // The number is compared as text, so typing 12 finds 12, 120 and 1234. BUSCA is bound
            // only in the branches that also write its marker, which keeps the parameters matched
            // to the SQL.
            w += u" and cast(NUMERO as varchar(20)) starting with :BUSCA"_s;
            s.parametros[u"BUSCA"_s] = busca;
            break;
        case 2:
        case 3: {
            const QString nome = coluna == 2 ? u"CHAVE"_s : u"PROTOCOLO"_s;
            w += u" and "_s + nome + (f.porParte ? u" containing :BUSCA"_s : u" starting with :BUSCA"_s);
            s.parametros[u"BUSCA"_s] = busca;
            break;
        }
        case 4: {
            // A value typed the Brazilian way: the comma is the decimal point.
            base::Currency minimo;
            // The search on the total is a minimum, not an equality. Text that does not parse as
            // an amount adds neither condition nor parameter, and the list comes back unfiltered
            // by value.
            if (base::Currency::tryParse(busca, minimo)) {
                w += u" and TOTAL >= :BUSCA"_s;
                s.parametros[u"BUSCA"_s] = QVariant::fromValue(minimo);
            }
            break;
        }
        // DATA and SITUACAO serve for ordering only; text typed while one of them is chosen is
        // ignored.
        default: break;
        }
    }
    s.sql = u" select CTe.* from CTE_MASTER CTe   where  situacao in ('1','2','3','4','5') "_s + w + u" order by "_s +
            QLatin1String(ordens[coluna]) + (f.decrescente ? u" DESC"_s : u" ASC"_s);
    return s;
}

// The gate for every action that takes a CODIGO: filtering by company as well makes another
// company's row raise just like a missing one. An empty map therefore never reaches the callers.
QVariantMap TConsCTe::linha(int codigo)
{
    const QVariantMap l = core::linha(m_dados.Conexao, u"select * from CTE_MASTER where CODIGO = :C and FKEMPRESA = :E"_s,
                                      {{u"C"_s, codigo}, {u"E"_s, m_dados.idEmpresa}});
    if (l.isEmpty())
        throw base::Error(u"CTe não encontrado!"_s);
    return l;
}

QString TConsCTe::cnpjDaEmpresa()
{
    return semPontuacao(
        core::linha(m_dados.Conexao, u"select CNPJ from EMPRESA where CODIGO = :E"_s, {{u"E"_s, m_dados.idEmpresa}})
            .value(u"CNPJ"_s)
            .toString());
}

// Sends the cancellation event, then asks the authority about the same key, and lets that second
// answer decide. The row changes to '3' only after the query confirms, so a refusal raises with
// the stored status still '2'.
QString TConsCTe::Cancelar(int codigo, const QString &justificativa)
{
    const QVariantMap l = linha(codigo);
    if (l.value(u"SITUACAO"_s).toString() != u"2"_s)
        throw base::Error(u"Somente CTe transmitido pode ser cancelado!"_s);
    const QString just = justificativa.trimmed();
    if (just.size() < 15)
        throw base::Error(u"Justificativa de cancelamento deve ter mais de 15 caracteres!"_s);
    // The configured CT-e event folder keeps the event: never the NF-e cancellation one.
    m_dm.ConfiguraCTe();
    cte::TDAZuCTe &c = m_dm.DAZuCTe;
    const QString chave = semPontuacao(l.value(u"CHAVE"_s).toString()).trimmed();
    c.Conhecimentos().Clear();
    cte::TEventoCTe &ev = c.EventoCTe();
    ev.Evento.Clear();
    cte::TInfEvento &inf = ev.Evento.New()->InfEvento;
    inf.nSeqEvento = 1;
    inf.chCTe = chave;
    // In an access key the issuer's CNPJ follows the state code (2 digits) and the year and month
    // (4), hence 14 characters from index 6.
    inf.CNPJ = chave.mid(6, 14);
    inf.dhEvento = base::Clock::now();
    inf.tpEvento = dfe::teCancelamento;
    inf.detEvento.xJust = just;
    inf.detEvento.nProt = l.value(u"PROTOCOLO"_s).toString().trimmed();
    c.EnviarEvento(1);
    // Taken by value before the list is cleared and the query runs, because the final message
    // still needs the event's own status and reason.
    const cte::TRetInfEvento ret = ev.Evento[0].RetInfEvento;
    c.Conhecimentos().Clear();
    c.Consultar(chave);
    // 101 is the authority's status for a document whose cancellation is approved; any other
    // answer stops here, before the update.
    if (c.WebServices().Consulta.cStat != 101)
        throw base::Error(u"Cancelamento não foi realizado!"_s);
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(u"update CTE_MASTER set SITUACAO = '3' where CODIGO = :C"_s, {{u"C"_s, codigo}});
    });
    return u"Status:\r%1-%2"_s.arg(ret.cStat).arg(ret.xMotivo);
}

int TConsCTe::NovaCorrecao(int codigo, const QString &grupo, const QString &campo, const QString &valor)
{
    // Called only for its exception: the row must belong to the current company before a
    // correction is attached to it.
    linha(codigo);
    return TConsCTeRodo(m_dm, m_dados).NovaCorrecao(codigo, grupo, campo, valor);
}

// Sends all the corrections stored for the CT-e as one letter and returns the protocol. It reads
// them from CTE_CARTA, so a new correction must be inserted before this call.
QString TConsCTe::EnviarCCe(int codigo)
{
    const QVariantMap l = linha(codigo);
    if (l.value(u"SITUACAO"_s).toString() != u"2"_s)
        throw base::Error(u"Somente CTe transmitido pode receber Carta de Correção!"_s);
    if (l.value(u"XML"_s).toString().trimmed().isEmpty())
        throw base::Error(u"O CTe %1 não tem XML gravado: a Carta de Correção não pode ser enviada!"_s.arg(
            l.value(u"NUMERO"_s).toString()));
    QList<QVariantMap> correcoes;
    core::consulta(m_dados.Conexao,
                   u"select SEQUENCIA, GRUPO, CAMPO, VALOR from CTE_CARTA where FK_CTE = :C order by SEQUENCIA"_s,
                   {{u"C"_s, codigo}}, [&](db::Query &q) {
                       // The order by SEQUENCIA matters beyond presentation: the last element
                       // supplies the sequence number of the event.
                       for (; !q.eof(); q.next())
                           correcoes << QVariantMap{{u"SEQUENCIA"_s, q.fieldByName(u"SEQUENCIA"_s).value()},
                                                    {u"GRUPO"_s, q.fieldByName(u"GRUPO"_s).value()},
                                                    {u"CAMPO"_s, q.fieldByName(u"CAMPO"_s).value()},
                                                    {u"VALOR"_s, q.fieldByName(u"VALOR"_s).value()}};
                   });
    // Also the precondition for taking the last element below, which an empty list does not have.
    if (correcoes.isEmpty())
        throw base::Error(u"Informe as correções da Carta de Correção!"_s);
    m_dm.ConfiguraCTe();
    m_dm.CarregaConhecimento(l);
    cte::TDAZuCTe &c = m_dm.DAZuCTe;
    cte::TEventoCTe &ev = c.EventoCTe();
    ev.Evento.Clear();
    cte::TInfEvento &inf = ev.Evento.New()->InfEvento;
    // The document's Id is the access key behind the three letters "CTe"; skipping them leaves the
    // bare key. This is why the stored XML has to be loaded first.
    inf.chCTe = c.Conhecimentos()[0].CTe().infCTe.Id.mid(3);
    inf.CNPJ = cnpjDaEmpresa();
    inf.dhEvento = base::Clock::now();
    inf.tpEvento = dfe::teCCe;
    // The newest letter's sequence; the authority keeps only the last letter, so it repeats them all.
    inf.nSeqEvento = correcoes.last().value(u"SEQUENCIA"_s).toInt();
    for (int i = 0; i < correcoes.size(); ++i) {
        cte::TInfCorrecaoCollectionItem *item = inf.detEvento.infCorrecao.New();
        item->grupoAlterado = correcoes[i].value(u"GRUPO"_s).toString();
        item->campoAlterado = correcoes[i].value(u"CAMPO"_s).toString();
        item->valorAlterado = correcoes[i].value(u"VALOR"_s).toString();
        item->nroItemAlterado = 1;
    }
    if (!c.EnviarEvento(1))
        throw base::Error(u"Carta de Correção não enviada!"_s);
    const cte::TRetInfEvento &ret = ev.Evento[0].RetInfEvento;
    // 135 means the event was registered and linked to the document, 136 registered without the
    // link; both count as accepted.
    if (ret.cStat != 135 && ret.cStat != 136)
        throw base::Error(u"Carta de Correção não enviada!\nStatus: %1\nMotivo: %2"_s.arg(ret.cStat).arg(ret.xMotivo));
    // The PDF of the letter is optional: with no DACTE component attached the protocol is still
    // returned.
    if (cte::TDAZuCTeDACTEClass *dacte = c.DACTE())
        dacte->ImprimirEVENTOPDF(ev, &c.Conhecimentos()[0].CTe());
    return ret.nProt;
}

QString TConsCTe::EnviarCorrecao(int codigo, const QString &grupo, const QString &campo, const QString &valor)
{
    if (grupo.trimmed().isEmpty() || campo.trimmed().isEmpty() || valor.trimmed().isEmpty())
        throw base::Error(u"Informe o Grupo, o Campo e o Valor da correção!"_s);
    QString protocolo;
    // Insert and send share one unit of work, in this order, because the send reads the new
    // correction back from the table. A refused send raises through it, so the correction is not
    // kept as if it had been sent.
    db::unitOfWork(m_dados.Conexao, [&] {
        NovaCorrecao(codigo, grupo.trimmed(), campo.trimmed(), valor.trimmed());
        protocolo = EnviarCCe(codigo);
    });
    return protocolo;
}

// Voids a range of numbers at the authority first, and only then marks it locally. With 10 to 12,
// the loop visits 10, 11 and 12; a range of one number is allowed.
QString TConsCTe::Inutilizar(int ano, int serie, int inicial, int final, const QString &justificativa)
{
    const QString just = justificativa.trimmed();
    if (just.size() < 15)
        throw base::Error(u"Justificativa de Inutilização deve ter mais de 15 caracteres!"_s);
    if (inicial <= 0 || final <= 0 || inicial > final)
        throw base::Error(u"A Numeração Inicial deve ser maior que zero e não maior que a Numeração Final!"_s);
    m_dm.ConfiguraCTe();
    const QString cnpj = cnpjDaEmpresa();
    {
        // The request carries the component's model: the CT-e OS one for these numbers.
        const ModeloCTeOS modelo(m_dm.DAZuCTe);
        if (!m_dm.DAZuCTe.Inutilizar(cnpj, just, ano, serie, inicial, final))
            throw base::Error(u"Inutilização não realizada!"_s);
    }
    QStringList mantidos;
    // One unit of work covers the whole range, so a failure at one number does not leave the
    // earlier ones marked alone.
    db::unitOfWork(m_dados.Conexao, [&] {
        for (int n = inicial; n <= final; ++n) {
            const QVariantMap atual =
                core::linha(m_dados.Conexao,
                            u"select CODIGO, SITUACAO from CTE_MASTER where NUMERO = :N and FKEMPRESA = :E and SERIE = :S"_s,
                            {{u"N"_s, n}, {u"E"_s, m_dados.idEmpresa}, {u"S"_s, serie}});
            if (!atual.isEmpty()) {
                // Only a CT-e OS that never reached the authority gives its number up.
                const QString s = atual.value(u"SITUACAO"_s).toString();
                // Rows already at '5' pass through both branches untouched and unreported. Other
                // statuses keep their row and are named in the final message.
                if (s == u"1"_s || s == u"4"_s)
                    m_dados.Conexao.execSQL(u"update CTE_MASTER set SITUACAO = '5' where CODIGO = :C"_s,
                                            {{u"C"_s, atual.value(u"CODIGO"_s)}});
                else if (s != u"5"_s)
                    mantidos << QString::number(n);
                continue;
            }
            db::retryOnKeyViolation(m_dados.Conexao, [&] {
                // The key is drawn inside the retried block, so each new attempt after a key
                // violation asks for a fresh CODIGO. The row is a placeholder for a number that
                // never had a document, dated today so that the list's date filter can find it.
                QVariantMap v{{u"CODIGO"_s, db::nextKey(m_dados.Conexao, {u"CTE_MASTER"_s, u"CODIGO"_s, {}, {}, {}})},
                              {u"NUMERO"_s, n},
                              {u"SERIE"_s, serie},
                              {u"MODELO"_s, 67},
                              {u"SITUACAO"_s, u"5"_s},
                              {u"CHAVE"_s, u"CHAVE NÃO GERADA"_s},
                              {u"DATA"_s, base::Clock::today()},
                              {u"FKEMPRESA"_s, m_dados.idEmpresa},
                              {u"DOCUMENTO"_s, u"N"_s},
                              {u"TOTAL"_s, 0}};
                InsereColunasCTe(m_dados, v);
            });
        }
    });
    QString msg = u"Inutlização realizada com sucesso!"_s;
    if (!mantidos.isEmpty())
        msg += u"\nCTe com outra situação mantidos: "_s + mantidos.join(u", "_s);
    return msg;
}

// Queries the authority about the stored document and, if it is authorised, records that
// authorisation on the row and produces the PDF.
QString TConsCTe::Recuperar(int codigo)
{
    const QVariantMap l = linha(codigo);
    m_dm.ConfiguraCTe();
    cte::TDAZuCTe &c = m_dm.DAZuCTe;
    c.Conhecimentos().Clear();
    // Without a stored XML the component refuses with its own message.
    if (!l.value(u"XML"_s).toString().trimmed().isEmpty())
        c.Conhecimentos().LoadFromString(l.value(u"XML"_s).toString(), false);
    c.Consultar();
    const cte::TCTeConsulta &consulta = c.WebServices().Consulta;
    // 100 is the status of an authorised CT-e. The count is tested as well because the lines below
    // read element 0.
    if (consulta.cStat != 100 || c.Conhecimentos().Count() == 0)
        throw base::Error(u"Status:\r%1-%2"_s.arg(consulta.cStat).arg(consulta.xMotivo));
    GravaAutorizacaoCTeOS(m_dados, codigo, c.Conhecimentos()[0]);
    c.Conhecimentos()[0].ImprimirPDF();
    return u"CTe Recuperado com sucesso!"_s;
}

// Configuration comes before loading, and the XML and PDF are written before the path is asked of
// the DACTE component, so the returned path names a file just produced.
QString TConsCTe::GerarPDF(int codigo)
{
    const QVariantMap l = linha(codigo);
    m_dm.ConfiguraCTe();
    m_dm.CarregaConhecimento(l);
    cte::Conhecimento &d = m_dm.DAZuCTe.Conhecimentos()[0];
    d.GravarXML();
    d.ImprimirPDF();
    return m_dm.DAZuCTeDACTeRL1.ArquivoPDF(d.CTe());
}

void TConsCTe::Imprimir(int codigo)
{
    const QVariantMap l = linha(codigo);
    // Configured before every print: never another company's logo or folders.
    m_dm.ConfiguraCTe();
    m_dm.CarregaConhecimento(l);
    m_dm.DAZuCTe.Conhecimentos().Imprimir();
}

QString TConsCTe::Whats(int codigo, const QString &celular)
{
    const QString digitos = semPontuacao(celular);
    // Eleven digits are a Brazilian mobile number with its two-digit area code; one typed with the
    // country code, 13 digits, is refused. The check precedes any database access.
    if (digitos.size() != 11 || !std::all_of(digitos.cbegin(), digitos.cend(), [](QChar ch) { return ch.isDigit(); }))
        throw base::Error(u"Numero de Celular Inválido!"_s);
    if (linha(codigo).value(u"XML"_s).toString().trimmed().isEmpty())
        throw base::Error(u"O CTe não tem XML gravado!"_s);
    return TConsCTeRodo(m_dm, m_dados).Whats(codigo, digitos);
}

} // namespace transport
