// The road CT-e list's select and its actions on a row.
#include "transport/ConsCTeRodo.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/FrmEmail.h"
#include "documents/cte/services/WebServicesCTe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/NextKey.h"
#include "platform/db/UnitOfWork.h"
#include "registry/Rotinas.h"
#include "transport/CadCTe.h"
#include "transport/DmCTe.h"
#include "transport/TransmissaoCTe.h"

#include <QFileInfo>

namespace transport {

using namespace Qt::StringLiterals;
using registry::semPontuacao;

// Builds the query behind the road CT-e list and carries out the actions on one of its rows. The
// filter becomes conditions with bound values, shared by the select and the total so that both
// cover the same rows. An action reads its row for the current company, configures the component,
// loads the document where it needs it, talks to the authority and writes to the database only
// after an accepted answer. The component is shared state: its event list and first document are
// what the send, print and mail steps work on, so configuring and loading must come before them.
QString SituacaoDaAba(int aba)
{
    // The position is the tab's index: 0 gives "T", 1 gives "A" and 4 gives "I". Reordering the
    // tabs means reordering this table; an index outside 0 to 4 gives an empty status.
    static const char *const situacoes[] = {"T", "A", "C", "D", "I"};
    return aba >= 0 && aba < 5 ? QString::fromLatin1(situacoes[aba]) : QString();
}

// Looks the status up by exact match, so a lower-case "t" or a padded value yields the empty text.
QString TextoDaSituacao(const QString &situacao)
{
    // The same pairs are written out in kTextoSituacao for the database; a status added to one
    // must be added to the other, or the select and this function will name it differently.
    static const struct {
        const char *situacao, *texto;
    } textos[] = {{"A", "ABERTA"}, {"T", "TRANSMITIDA"}, {"C", "CANCELADA"}, {"D", "DUPLICIDADE"}, {"I", "INUTILIZADA"}};
    for (const auto &t : textos)
        if (situacao == QLatin1String(t.situacao))
            return QString::fromLatin1(t.texto);
    return {};
}

namespace {

// The correction letter's event type, as CTE_EVENTO keeps it.
const QString kTipoCCe = u"110110"_s;

// The case has no else, so a status outside the five comes back as null in SITUACAO_TEXTO.
const QString kTextoSituacao = u"case SITUACAO when 'A' then 'ABERTA' when 'T' then 'TRANSMITIDA' when 'C' then"
                               " 'CANCELADA' when 'D' then 'DUPLICIDADE' when 'I' then 'INUTILIZADA' end"_s;

// The conditions of the filter, after "/*where*/", and their values.
QString condicoes(const FiltroCTeRodo &f, int empresa, QVariantMap &p)
{
    // These four values are bound for every filter. Both ends of the period are included, and the
    // tab fixes a single status, so one list never mixes statuses.
    QString w = u" where CODIGO > 0 and FKEMPRESA = :EMPRESA and DATA between :DE and :ATE and SITUACAO = :SITUACAO"_s;
    p[u"EMPRESA"_s] = empresa;
    p[u"DE"_s] = f.de;
    p[u"ATE"_s] = f.ate;
    p[u"SITUACAO"_s] = SituacaoDaAba(f.aba);
    const QString busca = f.busca.trimmed();
    // Without search text the :BUSCA parameter is neither written nor bound; the two must appear
    // together.
    if (busca.isEmpty())
        return w;
    // The search applies to the column the list is sorted by. Column 1, the date, has no case of
    // its own: the search text is ignored there and the period alone decides.
    switch (f.coluna) {
    case 0:
        // The number is compared as text so that a prefix works: "12" finds 12, 120 and 1234. The
        // search by part does not apply to this column.
        w += u" and cast(NUMERO as varchar(20)) starting with :BUSCA"_s;
        p[u"BUSCA"_s] = busca;
        break;
    case 2:
    case 3: {
        // The column name is joined into the SQL because a name cannot be bound; it comes from
        // these two literals, while the typed text goes in as a parameter.
        const QString coluna = f.coluna == 2 ? u"CHAVE"_s : u"PROTOCOLO"_s;
        w += f.porParte ? u" and "_s + coluna + u" containing :BUSCA"_s : u" and "_s + coluna + u" starting with :BUSCA"_s;
        p[u"BUSCA"_s] = busca;
        break;
    }
    case 4: {
        // A value typed the Brazilian way: the comma is the decimal point.
        base::Currency minimo;
        // The amount is a lower limit: "100,50" lists the rows of 100.50 and above. Text that is
        // not an amount adds no condition, and the list stays as the period and tab give it.
        if (base::Currency::tryParse(busca, minimo)) {
            w += u" and VALOR_SERVICO >= :BUSCA"_s;
            p[u"BUSCA"_s] = QVariant::fromValue(minimo);
        }
        break;
    }
    default: break;
    }
    return w;
}

} // namespace

SelectCTeRodo SelectDaLista(const FiltroCTeRodo &filtro, int empresa)
{
    // The order follows FiltroCTeRodo::coluna and the cases in condicoes, so a new sort column has
    // to be added in both places.
    static const char *const ordens[] = {"NUMERO", "DATA", "CHAVE", "PROTOCOLO", "VALOR_SERVICO"};
    SelectCTeRodo s;
    // A column out of range sorts by number. The conditions read the column as given, so in that
    // case the search text has no effect.
    const int coluna = filtro.coluna >= 0 && filtro.coluna < 5 ? filtro.coluna : 0;
    s.sql = u"select CTE_MASTER.*, "_s + kTextoSituacao + u" as SITUACAO_TEXTO from CTE_MASTER /*where*/"_s +
            condicoes(filtro, empresa, s.parametros) + u" order by "_s + QLatin1String(ordens[coluna]) +
            (filtro.decrescente ? u" DESC"_s : u" ASC"_s);
    return s;
}

// Reuses condicoes, so the sum follows the same period, tab and search as the list. The coalesce
// turns the null sum of an empty list into 0.
base::Currency TotalDaLista(core::TDados &dados, const FiltroCTeRodo &filtro)
{
    QVariantMap p;
    const QString w = condicoes(filtro, dados.idEmpresa, p);
    return core::linha(dados.Conexao, u"select coalesce(sum(VALOR_SERVICO), 0) as T from CTE_MASTER"_s + w, p)
        .value(u"T"_s)
        .value<base::Currency>();
}

// The authority's layout requires the three: a blank one would be refused after the send.
void TConsCTeRodo::confereCorrecao(const QString &grupo, const QString &campo, const QString &valor)
{
    // Trimming serves only the test: the values are stored as typed, with their outer spaces. The
    // free text CORRECAO is not required.
    if (grupo.trimmed().isEmpty() || campo.trimmed().isEmpty() || valor.trimmed().isEmpty())
        throw base::Error(u"Informe o Grupo, o Campo e o Valor da correção!"_s);
}

// Reads the row by code and company together, so a code of another company is reported as not
// found. The later updates that use CODIGO alone rely on this check having run first.
QVariantMap TConsCTeRodo::linha(int codigo)
{
    const QVariantMap l = core::linha(m_dados.Conexao, u"select * from CTE_MASTER where CODIGO = :C and FKEMPRESA = :E"_s,
                                      {{u"C"_s, codigo}, {u"E"_s, m_dados.idEmpresa}});
    if (l.isEmpty())
        throw base::Error(u"CTe não encontrado!"_s);
    return l;
}

QString TConsCTeRodo::cnpjDaEmpresa()
{
    return semPontuacao(core::linha(m_dados.Conexao, u"select CNPJ from EMPRESA where CODIGO = :E"_s,
                                    {{u"E"_s, m_dados.idEmpresa}})
                            .value(u"CNPJ"_s)
                            .toString());
}

cte::TInfEvento &TConsCTeRodo::novoEvento(const QVariantMap &l, dfe::TpcnTpEvento tipo)
{
    cte::TEventoCTe &ev = m_dm.DAZuCTe.EventoCTe();
    // Emptying the list makes the new event the one at index 0, which is where the callers read
    // the reply. The returned reference points into this list and holds only until it is emptied
    // again.
    ev.Evento.Clear();
    cte::TInfEvento &inf = ev.Evento.New()->InfEvento;
    inf.chCTe = l.value(u"CHAVE"_s).toString().trimmed();
    inf.CNPJ = cnpjDaEmpresa();
    inf.dhEvento = base::Clock::now();
    inf.tpEvento = tipo;
    return inf;
}

// Checks the row and the justification before the component is touched, sends a cancellation event
// that quotes the stored protocol, and changes the status only after the reply is accepted.
QString TConsCTeRodo::Cancelar(int codigo, const QString &justificativa)
{
    const QVariantMap l = linha(codigo);
    if (l.value(u"SITUACAO"_s).toString() != u"T"_s)
        throw base::Error(u"Somente CTe transmitido pode ser cancelado!"_s);
    const QString just = justificativa.trimmed();
    // The length is measured after trimming, so outer spaces do not help to reach 15 characters.
    if (just.size() < 15)
        throw base::Error(u"A Justificativa deve ter no minímo 15 caracteres!"_s);
    m_dm.ConfiguraCTe();
    m_dm.CarregaConhecimento(l);
    cte::TEventoCTe &ev = m_dm.DAZuCTe.EventoCTe();
    cte::TInfEvento &inf = novoEvento(l, dfe::teCancelamento);
    inf.nSeqEvento = 1;
    inf.detEvento.nProt = l.value(u"PROTOCOLO"_s).toString().trimmed();
    inf.detEvento.xJust = just;
    // There are two separate tests: first whether the send itself succeeded, then what status the
    // reply carries for this event. Only the second one has a status and reason to show.
    if (!m_dm.DAZuCTe.EnviarEvento(1))
        throw base::Error(u"Cancelamento não realizado!"_s);
    const cte::TRetInfEvento &ret = ev.Evento[0].RetInfEvento;
    if (ret.cStat != 135 && ret.cStat != 155 && ret.cStat != 136)
        throw base::Error(u"Cancelamento não realizado!\nStatus: %1\nMotivo: %2"_s.arg(ret.cStat).arg(ret.xMotivo));
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(u"update CTE_MASTER set SITUACAO = 'C' where CODIGO = :C"_s, {{u"C"_s, codigo}});
    });
    return u"Cancelamento realizado com sucesso!"_s;
}

// Stores a line for a later letter and sends nothing. The status of the CT-e is not tested here;
// EnviarCCe does that through ConfereCCe.
int TConsCTeRodo::NovaCorrecao(int codigo, const QString &grupo, const QString &campo, const QString &valor,
                               const QString &correcao)
{
    confereCorrecao(grupo, campo, valor);
    const QVariantMap l = linha(codigo);
    int chave = 0;
    db::unitOfWork(m_dados.Conexao, [&] {
        const int sequencia = core::primeiroInteiro(m_dados.Conexao,
                                                    u"select coalesce(max(SEQUENCIA), 0) + 1 from CTE_CARTA"
                                                    " where FK_CTE = :C"_s,
                                                    {{u"C"_s, codigo}});
        chave = m_dados.InsereNumerado(u"CTE_CARTA"_s, u"CODIGO"_s, [&](int k) {
            m_dados.Conexao.execSQL(u"insert into CTE_CARTA (CODIGO, FK_CTE, SEQUENCIA, FK_EMPRESA, FK_USUARIO, DATA,"
                                    " GRUPO, CAMPO, VALOR, CORRECAO) values (:K, :C, :S, :E, :U, :D, :G, :CA, :V, :CO)"_s,
                                    {{u"K"_s, k},
                                     {u"C"_s, codigo},
                                     {u"S"_s, sequencia},
                                     {u"E"_s, l.value(u"FKEMPRESA"_s)},
                                     {u"U"_s, m_dados.idUsuario},
                                     {u"D"_s, base::Clock::today()},
                                     {u"G"_s, grupo},
                                     {u"CA"_s, campo},
                                     {u"V"_s, valor},
                                     {u"CO"_s, correcao}});
        });
    });
    return chave;
}

// Here `linha` is the CODIGO of a CTE_CARTA row, as NovaCorrecao returns it, and it hides the
// method of that name. SEQUENCIA and CORRECAO keep their values, and a line of another company
// matches nothing and stays unchanged.
void TConsCTeRodo::AlteraCorrecao(int linha, const QString &grupo, const QString &campo, const QString &valor)
{
    confereCorrecao(grupo, campo, valor);
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(u"update CTE_CARTA set GRUPO = :G, CAMPO = :CA, VALOR = :V where CODIGO = :K"
                                " and FK_EMPRESA = :E"_s,
                                {{u"G"_s, grupo}, {u"CA"_s, campo}, {u"V"_s, valor}, {u"K"_s, linha},
                                 {u"E"_s, m_dados.idEmpresa}});
    });
}

QVariantMap TConsCTeRodo::ConfereCCe(int codigo)
{
    const QVariantMap l = linha(codigo);
    if (l.value(u"SITUACAO"_s).toString() != u"T"_s)
        throw base::Error(u"Somente CTe transmitido pode receber Carta de Correção!"_s);
    return l;
}

QString TConsCTeRodo::EnviarCCe(int codigo)
{
    const QVariantMap l = ConfereCCe(codigo);
    QList<QVariantMap> correcoes;
    // The newest line comes first, and the event's text below depends on that order.
    core::consulta(m_dados.Conexao,
                   u"select SEQUENCIA, GRUPO, CAMPO, VALOR, CORRECAO from CTE_CARTA where FK_CTE = :C"
                   " order by SEQUENCIA desc"_s,
                   {{u"C"_s, codigo}}, [&](db::Query &q) {
                       for (; !q.eof(); q.next())
                           correcoes << QVariantMap{{u"SEQUENCIA"_s, q.fieldByName(u"SEQUENCIA"_s).value()},
                                                    {u"GRUPO"_s, q.fieldByName(u"GRUPO"_s).value()},
                                                    {u"CAMPO"_s, q.fieldByName(u"CAMPO"_s).value()},
                                                    {u"VALOR"_s, q.fieldByName(u"VALOR"_s).value()},
                                                    {u"CORRECAO"_s, q.fieldByName(u"CORRECAO"_s).value()}};
                   });
    if (correcoes.isEmpty())
        throw base::Error(u"Informe as correções da Carta de Correção!"_s);
    m_dm.ConfiguraCTe();
    m_dm.CarregaConhecimento(l);
    cte::TEventoCTe &ev = m_dm.DAZuCTe.EventoCTe();
    cte::TInfEvento &inf = novoEvento(l, dfe::teCCe);
    // The letter after the highest one the authority registered, whichever line the grid stands on.
    inf.nSeqEvento = SequenciaDaProximaCCe(codigo);
    // The free text is taken from the line with the highest sequence; those of older lines are not
    // sent.
    inf.detEvento.xJust = correcoes.first().value(u"CORRECAO"_s).toString();
    for (const QVariantMap &c : correcoes) {
        cte::TInfCorrecaoCollectionItem *item = inf.detEvento.infCorrecao.New();
        item->grupoAlterado = c.value(u"GRUPO"_s).toString();
        item->campoAlterado = c.value(u"CAMPO"_s).toString();
        item->valorAlterado = c.value(u"VALOR"_s).toString();
        // The item number sent is the line's own sequence in CTE_CARTA, not its position in this
        // loop.
        item->nroItemAlterado = c.value(u"SEQUENCIA"_s).toInt();
    }
    if (!m_dm.DAZuCTe.EnviarEvento(1))
        throw base::Error(u"Carta de Correção não enviada!"_s);
    const cte::TRetInfEvento &ret = ev.Evento[0].RetInfEvento;
    // Unlike in Cancelar, 155 does not count as success for a letter.
    if (ret.cStat != 135 && ret.cStat != 136)
        throw base::Error(u"Carta de Correção não enviada!\nStatus: %1\nMotivo: %2"_s.arg(ret.cStat).arg(ret.xMotivo));
    // Registered: only now is the letter kept, so that the next one takes the following sequence.
    try {
        // The sequence stored must be the one just sent, because SequenciaDaProximaCCe counts from
        // these rows.
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.InsereNumerado(u"CTE_EVENTO"_s, u"CODIGO"_s, [&](int k) {
                m_dados.Conexao.execSQL(u"insert into CTE_EVENTO (CODIGO, FK_CTE, FK_EMPRESA, TIPO, SEQUENCIA, PROTOCOLO,"
                                        " DATA, XML) values (:K, :C, :E, :T, :S, :P, :D, :X)"_s,
                                        {{u"K"_s, k},
                                         {u"C"_s, codigo},
                                         {u"E"_s, l.value(u"FKEMPRESA"_s)},
                                         {u"T"_s, kTipoCCe},
                                         {u"S"_s, inf.nSeqEvento},
                                         {u"P"_s, ret.nProt},
                                         {u"D"_s, base::Clock::now()},
                                         {u"X"_s, ret.XML}});
            });
        });
    } catch (const base::Error &erro) {
        // At this point the authority already holds the letter, so the message gives its sequence
        // and protocol beside the database error. Otherwise the user would take it for a letter
        // that was never sent.
        throw base::Error(u"A carta de correção %1 foi registrada na SEFAZ (protocolo %2), mas não pôde ser gravada:\n"_s
                              .arg(inf.nSeqEvento)
                              .arg(ret.nProt) +
                          erro.message());
    }
    // The print comes after the letter is stored and is skipped when the component has no DACTE
    // assigned.
    if (cte::TDAZuCTeDACTEClass *dacte = m_dm.DAZuCTe.DACTE())
        dacte->ImprimirEVENTOPDF(ev, &m_dm.DAZuCTe.Conhecimentos()[0].CTe());
    return ret.nProt;
}

// The TIPO condition keeps other kinds of event from raising the number. With letters 1 and 2 kept
// the result is 3, and without any it is 1.
int TConsCTeRodo::SequenciaDaProximaCCe(int codigo)
{
    return core::primeiroInteiro(m_dados.Conexao,
                                 u"select coalesce(max(SEQUENCIA), 0) + 1 from CTE_EVENTO where FK_CTE = :C and TIPO = :T"_s,
                                 {{u"C"_s, codigo}, {u"T"_s, kTipoCCe}});
}

// The authority is asked first, and the local rows follow only when it accepts. For 10 to 12, with
// 10 transmitted, 11 open and 12 without a row, 10 is kept and named, 11 becomes "I" and 12 gets a
// placeholder.
QString TConsCTeRodo::Inutilizar(int ano, int modelo, int serie, int inicial, int final, const QString &justificativa)
{
    if (justificativa.trimmed().size() <= 14)
        throw base::Error(u"Justificativa de Inutilização deve ter mais de 15 caracteres!"_s);
    // Equal ends are allowed: 5 to 5 voids a single number.
    if (inicial <= 0 || final <= 0 || inicial > final)
        throw base::Error(u"A Numeração Inicial deve ser maior que zero e não maior que a Numeração Final!"_s);
    m_dm.ConfiguraCTe();
    const QString cnpj = cnpjDaEmpresa();
    // The model shown on the panel: CT-e OS rows share the number sequence with the road ones.
    if (!m_dm.DAZuCTe.WebServices().Inutiliza(cnpj, justificativa.trimmed(), ano, modelo, serie, inicial, final))
        throw base::Error(u"Inutilização não realizada!"_s);
    QStringList mantidos;
    db::unitOfWork(m_dados.Conexao, [&] {
        for (int n = inicial; n <= final; ++n) {
            // The search is by number, series and company but not by model, since both models draw
            // from one number sequence. Adding the model would create a second row for a number
            // the other model already uses.
            const QVariantMap atual =
                core::linha(m_dados.Conexao,
                            u"select CODIGO, SITUACAO from CTE_MASTER where NUMERO = :N and FKEMPRESA = :E and SERIE = :S"_s,
                            {{u"N"_s, n}, {u"E"_s, m_dados.idEmpresa}, {u"S"_s, serie}});
            if (!atual.isEmpty()) {
                // An authorised or cancelled document keeps its status: it exists at the authority.
                const QString s = atual.value(u"SITUACAO"_s).toString();
                if (s == u"T"_s || s == u"C"_s)
                    mantidos << QString::number(n);
                else
                    m_dados.Conexao.execSQL(u"update CTE_MASTER set SITUACAO = 'I' where CODIGO = :C"_s,
                                            {{u"C"_s, atual.value(u"CODIGO"_s)}});
                continue;
            }
            // The key is taken inside the retried block, so a new attempt after a key violation
            // asks for a new one instead of repeating the key that collided.
            db::retryOnKeyViolation(m_dados.Conexao, [&] {
                const int codigo = db::nextKey(m_dados.Conexao, {u"CTE_MASTER"_s, u"CODIGO"_s, {}, {}, {}});
                QVariantMap v{{u"CODIGO"_s, codigo},          {u"NUMERO"_s, n},           {u"CHAVE"_s, u"CHAVE NÃO GERADA"_s},
                              {u"SERIE"_s, serie},            {u"DATA"_s, base::Clock::today()}, {u"FKEMPRESA"_s, m_dados.idEmpresa},
                              {u"FKTOMADOR"_s, 0},            {u"SITUACAO"_s, u"I"_s},    {u"DOCUMENTO"_s, u"0"_s},
                              {u"TIPO"_s, u"CTE"_s},          {u"TOMADOR"_s, u"0"_s},     {u"MODELO"_s, modelo},
                              {u"METRAGEM"_s, u"0"_s},        {u"QTD"_s, 1}};
                // With VALOR_SERVICO at 0, a placeholder is listed under the voided tab without
                // changing its total.
                for (const char *c : {"TOTAL", "RECEBIDO", "VALOR_CARGA", "VALOR_SERVICO", "VPIS", "VCOFINS", "VINSS",
                                      "VIR", "VCLSS", "VTOTTIRB", "BASE_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS",
                                      "OUTROS_TRIBUTOS"})
                    v[QLatin1String(c)] = 0;
                InsereColunasCTe(m_dados, v);
            });
        }
    });
    QString msg = u"Inutilização realizada com sucesso!"_s;
    if (!mantidos.isEmpty())
        msg += u"\nCTe autorizados ou cancelados mantidos: "_s + mantidos.join(u", "_s);
    return msg;
}

// False means the row was left as it was, either because the consultation did not answer 100 or
// because no document was loaded.
bool TConsCTeRodo::Recuperar(int codigo)
{
    const QVariantMap l = linha(codigo);
    m_dm.ConfiguraCTe();
    const QString chave = l.value(u"CHAVE"_s).toString().trimmed();
    // Without a key there is nothing to ask the authority about, so the row simply returns to open
    // and can be worked on again.
    if (l.value(u"SITUACAO"_s).toString() == u"D"_s && chave.isEmpty()) {
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(u"update CTE_MASTER set SITUACAO = 'A' where CODIGO = :C"_s, {{u"C"_s, codigo}});
        });
        return true;
    }
    m_dm.CarregaConhecimento(l);
    cte::TDAZuCTe &c = m_dm.DAZuCTe;
    c.Consultar();
    if (c.WebServices().Consulta.cStat != 100 || c.Conhecimentos().Count() == 0)
        return false;
    // Reads the document from the component after the consultation, so no other load may come
    // between the two.
    GravaAutorizacaoCTe(m_dados, codigo, c.Conhecimentos()[0]);
    return true;
}

// Fills the dialog now and leaves the sending to a callback that runs later. The callback mails
// the first document the component holds at that moment, so another CT-e must not be loaded before
// the dialog sends.
void TConsCTeRodo::PreparaEmail(int codigo, core::TFrmEmail &email)
{
    const QVariantMap l = linha(codigo);
    m_dm.ConfiguraCTe();
    m_dm.CarregaConhecimento(l);
    const QString numero = l.value(u"NUMERO"_s).toString();
    // This is the row's CODIGO; the CT-e number appears only in the subject and the message.
    email.vNumero = codigo;
    email.vNome = core::fantasiaEmpresa(m_dados.Conexao, m_dados.idEmpresa);
    email.vTipo = u"CTE"_s;
    email.vTituloAnexo.clear();
    email.eNotaFiscal = false;
    email.eCTe = true;
    email.AnexaArquivo = false;
    email.LstAnexo = QStringList{l.value(u"CHAVE"_s).toString().trimmed()};
    email.edtEmail.clear();
    email.EdtAssunto = u"CTE nº"_s + numero;
    email.edtMensagem = u"SEGUE EM ANEXO XML E DACTE CTE nº"_s + numero;
    email.CTe.EnviarEmail = [this](net::Mail &canal, const net::MailAddress &remetente, const QString &para,
                                   const QString &assunto, const QStringList &mensagem, bool enviaPDF, core::LayoutDanfe) {
        // The CT-e goes out through the dialog's channel; the component is unlinked after.
        cte::TDAZuCTe &c = m_dm.DAZuCTe;
        // The mail settings live in a member because the component keeps a pointer to them during
        // the send. Resetting them first drops what an earlier send left behind.
        m_mail = {};
        m_mail.Mail = &canal;
        m_mail.From = remetente.address;
        m_mail.FromName = remetente.name;
        m_mail.SomenteTexto = true;
        c.MAIL = &m_mail;
        // The pointer is cleared on both ways out, so the component never keeps the dialog's
        // channel after the send, and the error still reaches the dialog.
        try {
            c.Conhecimentos()[0].EnviarEmail(para, assunto, mensagem, enviaPDF);
        } catch (...) {
            c.MAIL = nullptr;
            throw;
        }
        c.MAIL = nullptr;
    };
}

QString TConsCTeRodo::Whats(int codigo, const QString &celular)
{
    const QVariantMap l = linha(codigo);
    // Counts what remains without punctuation: two digits of area code and nine of the number, so
    // "(11) 90000-0000" passes as 11900000000.
    if (semPontuacao(celular).size() != 11)
        throw base::Error(u"Numero de Celular Inválido!"_s);
    m_dm.ConfiguraCTe();
    m_dm.CarregaConhecimento(l);
    cte::Conhecimento &d = m_dm.DAZuCTe.Conhecimentos()[0];
    const QString pdf = m_dm.DAZuCTeDACTeRL1.ArquivoPDF(d.CTe());
    // An existing PDF is used again as it is. The second test is there because a failed print
    // would otherwise queue a message pointing at a file that does not exist.
    if (!QFileInfo::exists(pdf))
        d.ImprimirPDF();
    if (!QFileInfo::exists(pdf))
        throw base::Error(u"Não foi possível gerar o DACTE: %1"_s.arg(pdf));
    const QString razao = core::linha(m_dados.Conexao, u"select RAZAO from EMPRESA where CODIGO = :E"_s,
                                      {{u"E"_s, m_dados.idEmpresa}})
                              .value(u"RAZAO"_s)
                              .toString();
    m_dados.InsereMensagemZap(pdf, semPontuacao(celular),
                              u"Conforme solicitado, segue DACTE do CTe Número:"_s + l.value(u"NUMERO"_s).toString(),
                              QString(), QString(), razao, u"CTE"_s);
    return pdf;
}

} // namespace transport
