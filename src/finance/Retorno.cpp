// Reading, processing, archiving and printing the bank's return files.
#include "finance/Retorno.h"

#include "finance/DtmCBR.h"
#include "finance/FormatosCBR.h"
#include "finance/RecalculoReceber.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/boleto/Cobranca.h"
#include "platform/db/NextKey.h"
#include "platform/db/RowReader.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace finance {

using base::Currency;
using core::campo;

namespace {

// These three texts are stored in HISTORICO with each title of a return, so a changed wording
// reaches only the rows written afterwards.
const QString kLiquidado = QStringLiteral("Título Liquidado.");
const QString kJaLiquidado = QStringLiteral("Título já se encontrada Liquidado.");
const QString kNaoLocalizado = QStringLiteral("Título não Localizado.");

// Gives a folder in Qt's form with a closing slash, so a file name can be appended directly. On
// Windows "C:\RET" and "C:\RET\" both become "C:/RET/". A blank folder becomes "/", so a caller
// that cares about blank input has to test for it first, as Ler does.
QString pastaComBarra(const QString &pasta)
{
    QString p = QDir::fromNativeSeparators(pasta.trimmed());
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}

// The company's columns the reading needs.
std::pair<int, int> caixaEPlano(db::Connection &conexao, int empresa)
{
    // Both codes stay 0 when the company has no row. Ler stores the pair as it comes and lets
    // BuscaPlanoConta decide whether the plan is usable.
    std::pair<int, int> r{0, 0};
    conexao.forEachRow(QStringLiteral("select ID_CAIXA_GERAL, ID_PLANO_BOLETO from EMPRESA where CODIGO = :E"),
                       {{QStringLiteral("E"), empresa}}, [&](const db::RowReader &l) {
                           r = {int(l.asScaled(0)), int(l.asScaled(1))};
                       });
    return r;
}

} // namespace

// Moves a return file into the BKP folder beneath its own folder. Ler calls it once the file's
// rows are committed, and Cancelar when a return is archived by hand. A file no longer in the
// folder is not an error, which lets Cancelar run on a return whose file Ler has already moved.
void ArquivaRetorno(const QString &pasta, const QString &nome)
{
    const QString origem = pastaComBarra(pasta) + nome;
    if (!QFile::exists(origem))
        return;
    const QString bkp = pastaComBarra(pasta) + QStringLiteral("BKP/");
    // mkpath also succeeds when the folder already exists, so only a real failure to create it
    // stops the move.
    if (!QDir().mkpath(bkp))
        throw base::Error(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(bkp)));
    const QString destino = bkp + nome;
    // QFile::rename refuses to overwrite, so an earlier backup of the same name has to be moved
    // aside before the new file can take its place.
    if (QFile::exists(destino)) {
        // The old backup gets the millisecond of the current second as a three-digit ending: at
        // millisecond 7, "A.RET" becomes "A.RET.007". That range has only 1000 values, so the name
        // may already be taken.
        const QString antigo = destino + u'.' + QString::number(base::Clock::now().time().msec()).rightJustified(3, u'0');
        // Frees the name in case an older copy already ended in the same three digits, since the
        // rename below would otherwise fail. That older copy is lost, and a missing one is no
        // problem because the result is not checked.
        QFile::remove(antigo);
        if (!QFile::rename(destino, antigo))
            throw base::Error(QStringLiteral("Não foi possível renomear %1").arg(QDir::toNativeSeparators(destino)));
    }
    if (!QFile::rename(origem, destino))
        throw base::Error(QStringLiteral("Não foi possível mover %1 para %2").arg(QDir::toNativeSeparators(origem), QDir::toNativeSeparators(bkp)));
}

// The remitted title a return's number stands for.
struct TRetornoLeitura::Encontrado {
    // While this is false the other fields hold nothing usable: leArquivo then writes a null
    // receivable and the "not found" text.
    bool localizado = false;
    // Set in two places: by localiza when the receivable's SITUACAO is already "T", and by
    // leArquivo when liquida finds that the receivable could not be claimed.
    bool jaLiquidado = false;
    // Saved as ID_CBR_TITULOS in the return's title row, which is the column Processar later uses
    // to find the receivable to mark.
    qint64 receber = 0;  // the receivable's CODIGO
    // Used after "REC." in the text of the cash row that liquida adds.
    QString numero;      // the slip number, or the receivable's code for a title without one
    QString cliente;
    // What is still owed on the principal, as localiza computed it. liquida compares the bank's
    // credit with this value to tell interest from discount.
    Currency saldo;
};

TRetornoLeitura::TRetornoLeitura(core::TDados &dados, TdtmCBR &dtm) : m_dados(dados), m_dtm(dtm) {}

// Reads the waiting return files of the company's folder and gives how many were recorded.
// Settings are checked first, so a bad setup stops the run before any file is touched. Then each
// file is hashed, parsed by the slip component, saved by leArquivo in its own unit of work and
// moved to the backup folder. An error ends the run, but files finished before it stay recorded.
int TRetornoLeitura::Ler()
{
    db::Connection &conexao = m_dados.Conexao;
    // Kept in members because liquida needs both codes for each settlement and its cash row.
    std::tie(m_caixaGeral, m_planoBoleto) = caixaEPlano(conexao, m_dados.idEmpresa);
    if (!m_dados.BuscaPlanoConta(m_planoBoleto))
        throw base::Error(QStringLiteral("Plano de Contas de Recebimento de Boletos não configurado!"));

    QString pasta;
    // Tells a company with no settings row from one whose folder is merely blank, as the two cases
    // have different messages.
    bool temConfiguracao = false;
    conexao.forEachRow(QStringLiteral("select DIRRECEBE, CNAB, CARTEIRA from CBR_CONFIG where ID_EMPRESA = :E"),
                       {{QStringLiteral("E"), m_dados.idEmpresa}}, [&](const db::RowReader &l) {
                           temConfiguracao = true;
                           pasta = l.asString(0).trimmed();
                           // Only the exact text "CNAB 400" turns this on. The choice decides
                           // which number of a title is looked up in leArquivo, and whether
                           // localiza takes the wallet off it.
                           m_cnab400 = l.asString(1) == QLatin1String("CNAB 400");
                           m_carteira = l.asString(2).trimmed();
                       });
    if (!temConfiguracao)
        throw base::Error(QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
    // The blank test has to come before the slash is added, because a blank folder would turn into
    // "/", which does exist, and the run would search the root.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        throw base::Error(QStringLiteral("Aviso!!! Diretório \"%1\" configurado para retorno não existe, processo interronpido.")
                              .arg(QDir::toNativeSeparators(pastaComBarra(pasta))));
    pasta = pastaComBarra(pasta);

    // Windows lists "*.RET" whatever the case of the name; so does this.
    QStringList arquivos;
    // Names come sorted, so files are read in name order. Subfolders are not searched and suffix()
    // looks only after the last dot, so neither the BKP folder nor a name such as "A.RET.007" is
    // picked up again.
    for (const QFileInfo &f : QDir(pasta).entryInfoList(QDir::Files, QDir::Name))
        if (f.suffix().compare(QLatin1String("RET"), Qt::CaseInsensitive) == 0)
            arquivos << f.fileName();
    if (arquivos.isEmpty())
        throw base::Error(QStringLiteral("Não foi encontrado nenhum arquivo para processamento!"));

    // Counts the files recorded and archived, not the titles in them. Files that could not be
    // opened or held no titles are left out.
    int lidos = 0;
    for (const QString &nome : arquivos) {
        QFile f(pasta + nome);
        // Another computer reading the same folder may have moved it already.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The content is read whole and the file closed before anything else, since Windows does
        // not let an open file be moved by ArquivaRetorno. The same bytes serve the hash, the
        // parser and the stored copy.
        const QByteArray conteudo = f.readAll();
        f.close();
        // The hash is of the content, so a renamed copy is still recognised. It is kept as 32
        // upper-case hex digits, and that form must stay the same for new hashes to match those
        // already in ARQUIVO_MD5.
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Md5).toHex().toUpper());
        bool jaLido = false;
        conexao.forEachRow(QStringLiteral("select first 1 1 from CBR_RETORNO where ARQUIVO_MD5 = :M"), {{QStringLiteral("M"), md5}},
                           [&](const db::RowReader &) { jaLido = true; });
        // Answering no ends the whole run, not just this file: later files stay in the folder for
        // another time, while those already read keep their rows and are counted in the result.
        // Answering yes records the file a second time under a new number.
        if (jaLido && !ui::dialogs().question(QStringLiteral("Atenção!!! Este arquivo já foi processado! Continua mesmo assim ?"),
                                              QStringLiteral("Confirmação!")))
            return lidos;
        try {
            // The component is shared through m_dtm and is configured again for each file. The
            // bank number is taken only after that, since localiza restricts its search to the
            // remittances of this bank.
            m_dtm.ConfigurarBoleta();
            boleto::Cobranca &c = m_dtm.DAZuBoleto1;
            m_banco = c.numeroBanco();
            c.DirArqRetorno = pasta;
            c.NomeArqRetorno = nome;
            c.lerRetorno(conteudo);
            // A file without titles gets no return row, is not counted and stays in the folder, so
            // the next run meets it again.
            if (c.ListadeBoletos().empty())
                continue;
            // The rows are committed before the file is moved. If the move fails, the file stays
            // in the folder with its hash already recorded, and the next run asks before reading
            // it again. The opposite order could archive a file whose rows were never saved.
            leArquivo(pasta, nome, conteudo, md5);
            ++lidos;
            ArquivaRetorno(pasta, nome);
        } catch (const std::exception &e) {
            throw base::Error(QStringLiteral("Erro ao processar os arquivos de retorno:\r\n") + MensagemErro(e));
        }
    }
    return lidos;
}

// Saves one parsed file: the return row first, then for each title the search, the settlement when
// there is money for it, and a row with the outcome. The titles come from the shared slip
// component, so lerRetorno must have run on this same content just before.
void TRetornoLeitura::leArquivo(const QString &pasta, const QString &nome, const QByteArray &conteudo, const QString &md5)
{
    db::Connection &conexao = m_dados.Conexao;
    const boleto::Cobranca &c = m_dtm.DAZuBoleto1;
    // The file's return row, its titles and their settlements: all or nothing, so that a file
    // that fails half-way leaves nothing and is read again whole.
    db::unitOfWork(conexao, [&] {
        // Declared outside the retried block because the title rows below need the number that was
        // finally accepted.
        qint64 id = 0;
        db::retryOnKeyViolation(conexao, [&] {
            // The number is taken anew inside the block, so an attempt repeated after another
            // computer used the same key does not collide on it again.
            id = TCbrRETORNO(conexao).GetNewIDCBR_RETORNO();
            // SITUACAO starts at 0, the open state that aberto() requires for processing or
            // archiving. The content goes through fromLatin1, which maps each byte to one
            // character, so bytes above 127 are not lost to a decoding error.
            conexao.execSQL(QStringLiteral("insert into CBR_RETORNO (ID_EMPRESA, ID_CBR_RETORNO, DTHORA_CADASTRO, ARQUIVO, ARQUIVO_NOME, "
                                           "ARQUIVO_DATA, ARQUIVO_NUMERO, ARQUIVO_LOCAL, ARQUIVO_MD5, ARQUIVO_QUANT_TITULOS, SITUACAO) "
                                           "values (:E, :R, :D, :A, :N, :AD, :AN, :L, :M, :Q, 0)"),
                            {{QStringLiteral("E"), m_dados.idEmpresa},
                             {QStringLiteral("R"), id},
                             {QStringLiteral("D"), base::Clock::now()},
                             {QStringLiteral("A"), QString::fromLatin1(conteudo)},
                             {QStringLiteral("N"), nome},
                             {QStringLiteral("AD"), c.DataArquivo.isValid() ? QVariant(c.DataArquivo.startOfDay()) : QVariant()},
                             {QStringLiteral("AN"), c.NumeroArquivo},
                             {QStringLiteral("L"), QDir::toNativeSeparators(pasta)},
                             {QStringLiteral("M"), md5},
                             {QStringLiteral("Q"), qint64(c.ListadeBoletos().size())}});
        });
        // Numbers the titles from 1 in the file's order. The list, the report and Processar sort
        // by this number and so follow the bank's file.
        qint64 seq = 0;
        for (const boleto::Titulo &t : c.ListadeBoletos()) {
            // With CNAB 400 the title is known by its document number, otherwise by the bank's
            // slip number, which may carry the wallet in front.
            const QString numero = (m_cnab400 ? t.NumeroDocumento : t.NossoNumero).trimmed();
            bool numerico = false;
            const qint64 titulo = numero.toLongLong(&numerico);
            // Text that is not a whole number, is blank or does not fit 64 bits is never searched.
            // The title still gets its row, with TITULO null and marked as not found, so nothing
            // the bank sent is dropped.
            Encontrado e = numerico ? localiza(numero) : Encontrado{};
            // Money is posted only for a title that was found, is not yet settled and has a
            // received value above zero. When liquida answers false the receivable was settled in
            // the meantime, and the row then records it as already settled.
            if (e.localizado && !e.jaLiquidado && t.ValorRecebido > Currency())
                e.jaLiquidado = !liquida(e, t.ValorRecebido);
            // The order of the tests matters: a title that was not found has jaLiquidado false as
            // well, and would otherwise receive the text of a settled one.
            const QString historico = !e.localizado ? kNaoLocalizado : e.jaLiquidado ? kJaLiquidado : kLiquidado;
            const bool semRegistro = t.OcorrenciaOriginal.Tipo == boleto::TipoOcorrencia::toRetornoLiquidadoAposBaixaOuNaoRegistro;
            const auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
            // Cuts bank texts to the length given at each use, so an unusually long description is
            // shortened instead of being passed on whole.
            const auto texto = [](const QString &s, int n) { return s.left(n); };
            conexao.execSQL(
                QStringLiteral("insert into CBR_RETORNO_TITULOS (ID_EMPRESA, ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS, ID_CBR_TITULOS, TITULO, "
                               "TITULO_LOCALIZADO, TITULO_JALIQUIDADO, TITULO_SEMREGISTRO, TITULO_LIQUIDADO_LIMITEP, TITULO_RECUSADO, "
                               "SEU_NUMERO, NOSSO_NUMERO, VALOR_DOCUMENTO, VALOR_PAGO, VALOR_RECEBIDO, VALOR_DESCONTO, VALOR_JUROS, "
                               "VALOR_DESPESA, DATA_OCORRENCIA, ID_BANCO, ID_AGENCIA, ORIGEM, FORMA_PAGAMENTO, TIPO_OCORRENCIA, "
                               "TIPO_OCORRENCIA_DESC, MOT_REJ_COMANDO, MOT_REJ_COMANDO_DESC, HISTORICO) values (:E, :R, :S, :CR, :T, "
                               ":LO, :JL, :SR, :LP, :RC, :SN, :NN, :VD, :VP, :VR, :VDE, :VJ, :VDP, :DO, :BA, :AG, :OR, :FP, :TO, "
                               ":TOD, :MR, :MRD, :H)"),
                {{QStringLiteral("E"), m_dados.idEmpresa},
                 {QStringLiteral("R"), id},
                 {QStringLiteral("S"), ++seq},
                 {QStringLiteral("CR"), e.localizado ? QVariant(e.receber) : QVariant()},
                 {QStringLiteral("T"), numerico ? QVariant(titulo) : QVariant()},
                 {QStringLiteral("LO"), sn(e.localizado)},
                 {QStringLiteral("JL"), sn(e.jaLiquidado)},
                 {QStringLiteral("SR"), sn(semRegistro)},
                 {QStringLiteral("LP"), sn(semRegistro)},
                 {QStringLiteral("RC"), sn(t.OcorrenciaOriginal.Tipo == boleto::TipoOcorrencia::toRetornoRegistroRecusado)},
                 {QStringLiteral("SN"), texto(t.SeuNumero, 50)},
                 {QStringLiteral("NN"), texto(t.NossoNumero, 50)},
                 {QStringLiteral("VD"), QVariant::fromValue(t.ValorDocumento)},
                 {QStringLiteral("VP"), QVariant::fromValue(t.ValorPago)},
                 {QStringLiteral("VR"), QVariant::fromValue(t.ValorRecebido)},
                 {QStringLiteral("VDE"), QVariant::fromValue(t.ValorDesconto)},
                 {QStringLiteral("VJ"), QVariant::fromValue(t.ValorMoraJuros)},
                 {QStringLiteral("VDP"), QVariant::fromValue(t.ValorDespesaCobranca)},
                 {QStringLiteral("DO"), t.DataOcorrencia.isValid() ? QVariant(t.DataOcorrencia) : QVariant()},
                 {QStringLiteral("BA"), texto(t.Liquidacao.Banco, 3)},
                 {QStringLiteral("AG"), texto(t.Liquidacao.Agencia, 11)},
                 {QStringLiteral("OR"), texto(t.Liquidacao.Origem, 300)},
                 {QStringLiteral("FP"), texto(t.Liquidacao.FormaPagto, 300)},
                 {QStringLiteral("TO"), int(t.OcorrenciaOriginal.Tipo)},
                 {QStringLiteral("TOD"), texto(t.OcorrenciaOriginal.Descricao, 300)},
                 {QStringLiteral("MR"), texto(t.MotivoRejeicaoComando.join(QStringLiteral("; ")), 300)},
                 {QStringLiteral("MRD"), texto(t.DescricaoMotivoRejeicaoComando.join(QStringLiteral("; ")), 300)},
                 {QStringLiteral("H"), historico}});
        }
    });
}

// Finds the receivable behind a return's number in two passes: by slip number first, then by the
// receivable's own code for titles sent without a slip number. A result with localizado false
// means that neither pass matched, or that the number does not carry the configured wallet.
TRetornoLeitura::Encontrado TRetornoLeitura::localiza(const QString &numero)
{
    // Only the company's own titles of remittances still active, of the configured bank. The
    // bank-1 CNAB 240 number is the wallet followed by the slip number, as the remittance wrote
    // it: the wallet is taken off here, so that the slip number is looked up on its index. A
    // title sent without a slip number goes by its receivable's code, looked for only when no
    // slip carries the number.
    const QString n = QString::number(numero.toLongLong());
    QString boleto = n;
    QString porBoleto = QStringLiteral("T.NBOLETO = :N");
    // With wallet "17", the number "1712345" is searched as slip "12345". A number that does not
    // begin with the wallet, or is nothing but the wallet, ends the search here without trying the
    // receivable's code.
    if (m_banco == 1 && !m_cnab400) {
        if (m_carteira.isEmpty() || !n.startsWith(m_carteira) || n.size() == m_carteira.size())
            return {};
        boleto = n.mid(m_carteira.size());
        // The wallet taken off the number must also be that of the remittance, so equal slip
        // numbers in two wallets are not confused.
        porBoleto += QStringLiteral(" and trim(R.CARTEIRA) = :CARTEIRA");
    }
    // Demanding a null slip number keeps the receivable's code from matching a title that has a
    // different slip number of its own.
    const QString porCodigo = QStringLiteral("T.NBOLETO is null and T.ID_CBR_TITULOS = :N");
    Encontrado e;
    for (int passo = 0; passo < 2; ++passo) {
        const bool peloBoleto = passo == 0;
        const QString &condicao = peloBoleto ? porBoleto : porCodigo;
        db::Query q(m_dados.Conexao);
        // The balance adds back what earlier payments did to the principal. With VALOR 100,
        // VRECEBIDO 55 of which 5 is interest, and a discount of 2, it is 100 - (55 - 5 + 2) = 48.
        // When a title is in several active remittances, the descending order with "first 1" takes
        // the one with the highest number.
        q.setSql(QStringLiteral("select first 1 T.ID_CBR_TITULOS, T.NBOLETO, T.CLI_RAZAOSOCIAL, C.SITUACAO, "
                                "C.VALOR - (coalesce(C.VRECEBIDO, 0) - coalesce(C.JUROS, 0) + coalesce(C.DESCONTO, 0)) as SALDO "
                                "from CBR_REMESSA_TITULOS T join CBR_REMESSA R on R.ID_EMPRESA = T.ID_EMPRESA and R.ID_CBR_REMESSA = T.ID_CBR_REMESSA "
                                "join CRECEBER C on C.CODIGO = T.ID_CBR_TITULOS and C.FKEMPRESA = T.ID_EMPRESA "
                                "where T.ID_EMPRESA = :E and R.CANCELADA = 'N' and R.IDBANCO = :B and ") +
                 condicao + QStringLiteral(" order by T.ID_CBR_REMESSA desc"));
        q.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
        q.paramByName(QStringLiteral("B")).setAsInteger(m_banco);
        // The second pass looks for the whole number, not the part left after removing the wallet,
        // because a receivable's code has no wallet in front.
        q.paramByName(QStringLiteral("N")).setAsString(peloBoleto ? boleto : n);
        // Only the first pass for bank 1 outside CNAB 400 has this parameter in its text, so it is
        // set just when the query contains it.
        if (db::Param *c = q.findParam(QStringLiteral("CARTEIRA")))
            c->setValue(m_carteira);
        q.open();
        if (q.isEmpty())
            continue;
        e.localizado = true;
        e.receber = campo(q, "ID_CBR_TITULOS").asInteger();
        // Falls back to the receivable's code when the title has no slip number, so the cash row's
        // text always has something to refer to.
        e.numero = campo(q, "NBOLETO").isNull() ? campo(q, "ID_CBR_TITULOS").asString() : campo(q, "NBOLETO").asString();
        e.cliente = campo(q, "CLI_RAZAOSOCIAL").asString();
        e.jaLiquidado = campo(q, "SITUACAO").asString().trimmed() == QLatin1String("T");
        e.saldo = campo(q, "SALDO").asCurrency();
        break;
    }
    return e;
}

// Settles one receivable at the value the bank credited: claim, settlement row, cash row, then the
// recalculation. False means the claim failed and nothing was written. It runs inside leArquivo's
// unit of work, so a later failure in the file also undoes these rows. The caller makes sure that
// recebido is above zero.
bool TRetornoLeitura::liquida(const Encontrado &e, const Currency &recebido)
{
    // The coalesce in the claim matters: a null SITUACAO compared directly with "T" would be
    // neither true nor false in SQL, and such an open receivable could never be claimed.
    db::Connection &conexao = m_dados.Conexao;
    // The receivable is claimed by a conditional update: two computers reading one folder
    // settle it once, the second finding it settled.
    if (conexao.execSQL(QStringLiteral("update CRECEBER set FK_USUARIO = :U where CODIGO = :C and FKEMPRESA = :E "
                                       "and coalesce(SITUACAO, 'A') <> 'T'"),
                        {{QStringLiteral("U"), m_dados.idUsuario}, {QStringLiteral("C"), e.receber}, {QStringLiteral("E"), m_dados.idEmpresa}}) != 1)
        return false;
    // One settlement for what is still owed, at what the bank credited: more is interest, less
    // a discount; earlier part-payments and their cash rows stay.
    const Currency saldo = e.saldo;
    // At most one of the two differences is above zero. For a balance of 100.00, a credit of
    // 105.00 gives 5.00 of interest, a credit of 90.00 gives 10.00 of discount, and an exact
    // credit gives neither.
    const Currency juros = recebido > saldo ? recebido - saldo : Currency();
    const Currency desconto = saldo > recebido ? saldo - recebido : Currency();
    // The percentage is of the balance still owed, not of the original value, to two decimals:
    // 5.00 on a balance of 40.00 is 12.50. A balance of zero or less gives 0, which also avoids
    // dividing by zero.
    const auto perc = [&](const Currency &v) {
        return saldo > Currency() ? core::TDados::TBRound(v * Currency::fromUnits(100) / saldo, 2) : Currency();
    };
    // VALOR_PARCELA receives the balance and VALOR_RECEBIDO the bank's credit, so the two differ
    // exactly by the interest or discount stored beside them. The key handed to the insert comes
    // back as liquidacao and ties the cash row to this settlement.
    const int liquidacao = m_dados.InsereNumerado(QStringLiteral("CRRECEBIMENTO"), QStringLiteral("CODIGO"), [&](int chave) {
        conexao.execSQL(QStringLiteral("insert into CRRECEBIMENTO (CODIGO, FKRECEBER, DATA, FKCONTA, FK_FORMA_PGTO, FKUSUARIO, FKPLANO, "
                                       "VALOR_PARCELA, VALOR_RECEBIDO, PERC_JUROS, JUROS, PERC_DESCONTO, DESCONTO, FKKEMPRESA) "
                                       "values (:C, :R, :D, :CT, 1, :U, :P, :VP, :VR, :PJ, :J, :PD, :DS, :E)"),
                        {{QStringLiteral("C"), chave},
                         {QStringLiteral("R"), e.receber},
                         {QStringLiteral("D"), base::Clock::today()},
                         {QStringLiteral("CT"), m_caixaGeral},
                         {QStringLiteral("U"), m_dados.idUsuario},
                         {QStringLiteral("P"), m_planoBoleto},
                         {QStringLiteral("VP"), QVariant::fromValue(saldo)},
                         {QStringLiteral("VR"), QVariant::fromValue(recebido)},
                         {QStringLiteral("PJ"), QVariant::fromValue(perc(juros))},
                         {QStringLiteral("J"), QVariant::fromValue(juros)},
                         {QStringLiteral("PD"), QVariant::fromValue(perc(desconto))},
                         {QStringLiteral("DS"), QVariant::fromValue(desconto)},
                         {QStringLiteral("E"), m_dados.idEmpresa}});
    });
    // The cash row on the same account and method as the settlement.
    m_dados.InsereCaixa(m_dados.idEmpresa, liquidacao, m_planoBoleto, m_caixaGeral, m_dados.idUsuario, QStringLiteral("RE"),
                        QStringLiteral("1"), QStringLiteral("REC.") + e.numero, e.cliente, QStringLiteral("0"), QStringLiteral("C"), recebido);
    // Comes after the settlement is inserted, so that the receivable is recalculated with the new
    // row present.
    recalculaParcelaReceber(conexao, int(e.receber));
    return true;
}

namespace {

// The receivable's columns each occurrence's mark writes; the ordinals are the slip component's
// fixed occurrence numbers.
enum class Marca { Nenhuma, LimitePrazo, RegistroConfirmado, SemRegistro, RegistroRecusado, SoRetorno };

// Turns an occurrence number stored by leArquivo into the kind of mark Processar writes. The
// stored value is the enumerator's own number, so renumbering the component's enumeration would
// change the meaning of rows already saved. Numbers not listed here fall to Nenhuma and end up in
// the user's warning.
Marca marcaDe(int ocorrencia)
{
    switch (boleto::TipoOcorrencia(ocorrencia)) {
    case boleto::TipoOcorrencia::toRetornoBaixadoInstAgencia: return Marca::LimitePrazo;
    // These four leave no status of their own on the receivable, only a link to the return that
    // brought the news.
    case boleto::TipoOcorrencia::toRetornoBaixadoViaArquivo:
    case boleto::TipoOcorrencia::toRetornoBaixaSimples:
    case boleto::TipoOcorrencia::toRetornoDebitoTarifas:
    case boleto::TipoOcorrencia::toRetornoLiquidado: return Marca::SoRetorno;
    case boleto::TipoOcorrencia::toRetornoLiquidadoAposBaixaOuNaoRegistro: return Marca::SemRegistro;
    case boleto::TipoOcorrencia::toRetornoRegistroConfirmado: return Marca::RegistroConfirmado;
    case boleto::TipoOcorrencia::toRetornoRegistroRecusado: return Marca::RegistroRecusado;
    default: return Marca::Nenhuma;
    }
}

// Shared by the titles grid and the printed report, so a column changed here affects both. The
// receivable and the person are left joins: a title that was not found still appears, with those
// columns null. Note that CODIGO here is the slip number NBOLETO, not the receivable's key.
const char kTitulosDoRetorno[] =
    "select T.*, R.ARQUIVO_LOCAL, R.ARQUIVO_NOME, C.NBOLETO as CODIGO, C.FKCLIENTE, P.RAZAO, P.CNPJ "
    "from CBR_RETORNO_TITULOS T join CBR_RETORNO R on R.ID_EMPRESA = T.ID_EMPRESA and R.ID_CBR_RETORNO = T.ID_CBR_RETORNO "
    "left join CRECEBER C on C.CODIGO = T.ID_CBR_TITULOS and C.FKEMPRESA = T.ID_EMPRESA "
    "left join PESSOA P on P.CODIGO = C.FKCLIENTE "
    "where T.ID_EMPRESA = :ID_EMPRESA and T.ID_CBR_RETORNO = :ID_CBR_RETORNO order by T.ID_CBR_RETORNO_TITULOS";

} // namespace

TfrmRETORNOmanutencao::TfrmRETORNOmanutencao(core::TDados &dados, TdtmCBR &dtm)
    : TfrmDefaultConsulta(dados.Conexao), qryDefaultTITULOS(dados.Conexao), m_dados(dados), m_dtm(dtm)
{
    // The columns are listed one by one and leave out ARQUIVO, so opening the list does not load
    // the stored content of every file. The three SITUACAO values are 0 as inserted by reading, 1
    // set by Processar and 2 set by Cancelar.
    qryDefault.setSql(QStringLiteral("select R.ID_EMPRESA, R.ID_CBR_RETORNO, R.DTHORA_CADASTRO, R.DTHORA_PROCESSAMENTO, "
                                     "R.DTHORA_ARQUIVAMENTO, R.ARQUIVO_NOME, R.ARQUIVO_DATA, R.ARQUIVO_NUMERO, R.ARQUIVO_LOCAL, "
                                     "R.ARQUIVO_MD5, R.ARQUIVO_QUANT_TITULOS, R.SITUACAO, case R.SITUACAO when 0 then 'ABERTO' "
                                     "when 1 then 'PROCESSADO' when 2 then 'ARQUIVADO' end as SITUACAO_DESCRICAO "
                                     "from CBR_RETORNO R where R.ID_EMPRESA = :ID_EMPRESA"));
    ConfiguraTela();
    FSQLOrdem = QStringLiteral(" ORDER BY ID_CBR_RETORNO DESC");
    qryDefaultTITULOS.setSql(QString::fromLatin1(kTitulosDoRetorno));
}

// The rights are read before the list is opened, under this screen's own name. The methods below
// do not test these flags themselves, so whoever offers the actions has to respect them.
void TfrmRETORNOmanutencao::FormShow()
{
    podeIncluir = DireitoCBR(m_dados, QStringLiteral("frmRETORNOmanutencao"), "INCLUIR");
    podeEditar = DireitoCBR(m_dados, QStringLiteral("frmRETORNOmanutencao"), "EDITAR");
    podeExcluir = DireitoCBR(m_dados, QStringLiteral("frmRETORNOmanutencao"), "EXCLUIR");
    AtualizaConsulta();
}

// Rebuilds the filter from the selected tab, has the base class run the list and then loads the
// titles of its current row. The old conditions are cleared first, otherwise each change of tab
// would add one more.
void TfrmRETORNOmanutencao::AtualizaConsulta()
{
    FParamSelecao.clear();
    switch (FAba) {
    case Aba::Processados: FParamSelecao.Add(QStringLiteral(" (NOT DTHORA_PROCESSAMENTO IS NULL)")); break;
    // Cancelar leaves the processing date null, so an archived return is listed on this tab as
    // well as on the archived one.
    case Aba::NaoProcessados: FParamSelecao.Add(QStringLiteral(" (DTHORA_PROCESSAMENTO IS NULL)")); break;
    case Aba::Arquivados: FParamSelecao.Add(QStringLiteral(" (NOT DTHORA_ARQUIVAMENTO IS NULL)")); break;
    case Aba::Todos: break;
    }
    FParametros = {{QStringLiteral("ID_EMPRESA"), m_dados.idEmpresa}};
    TfrmDefaultConsulta::AtualizaConsulta();
    AbreTitulos();
}

// Must be called whenever the current return changes, since the titles query does not follow the
// list by itself in the code here. The query is closed first so that it runs again with the new
// parameters.
void TfrmRETORNOmanutencao::AbreTitulos()
{
    qryDefaultTITULOS.close();
    qryDefaultTITULOS.paramByName(QStringLiteral("ID_EMPRESA")).setAsInteger(m_dados.idEmpresa);
    qryDefaultTITULOS.paramByName(QStringLiteral("ID_CBR_RETORNO")).setAsInteger(idAtual());
    qryDefaultTITULOS.open();
}

qint64 TfrmRETORNOmanutencao::idAtual()
{
    // Gives 0 when the list is empty, which AbreTitulos passes on as the return to look for.
    return temLinha() ? campo(qryDefault, "ID_CBR_RETORNO").asInteger() : 0;
}

// Guards both Processar and Cancelar: once a return is processed or archived, neither acts on it
// again. It reads the row as the list last loaded it, which is why both methods reopen the list
// after their change.
bool TfrmRETORNOmanutencao::aberto()
{
    return temLinha() && campo(qryDefault, "SITUACAO").asInteger() == 0;
}

// Reads the waiting files and shows the result, giving the number of files read.
int TfrmRETORNOmanutencao::Novo()
{
    int lidos = 0;
    try {
        lidos = TRetornoLeitura(m_dados, m_dtm).Ler();
    } catch (...) {
        // The list is refreshed even on failure, because files read before the one that failed are
        // already committed and should be visible behind the error message.
        Atualizar();
        AbreTitulos();
        throw;
    }
    Atualizar();
    AbreTitulos();
    return lidos;
}

// Carries the bank's news to the receivables and closes the return. No money moves here:
// settlements were already made by liquida when the file was read, and this step only writes the
// registration and return columns. All marks and the new state go in one unit, so a failure leaves
// the return open and ready to be processed again.
void TfrmRETORNOmanutencao::Processar()
{
    if (!aberto())
        return;
    if (!ui::dialogs().question(QStringLiteral("Confirma processamento do Arquivo selecionado ?"), QStringLiteral("Confirmação!")))
        return;
    // Key and file name are copied before the work starts, as the list is reopened later and the
    // marks need the name for each title.
    const qint64 id = idAtual();
    const QString arquivo = campo(qryDefault, "ARQUIVO_NOME").asString();
    db::Connection &conexao = m_dados.Conexao;
    QStringList naoEsperadas;
    try {
        db::unitOfWork(conexao, [&] {
            // Emptied inside the unit's body, so that running the body again would not list a
            // title twice.
            naoEsperadas.clear();
            db::Query t(conexao);
            t.setSql(QStringLiteral("select * from CBR_RETORNO_TITULOS where ID_EMPRESA = :E and ID_CBR_RETORNO = :R "
                                    "order by ID_CBR_RETORNO_TITULOS"));
            t.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
            t.paramByName(QStringLiteral("R")).setAsInteger(id);
            t.open();
            for (; !t.eof(); t.next()) {
                const int ocorrencia = int(campo(t, "TIPO_OCORRENCIA").asInteger());
                const Marca marca = marcaDe(ocorrencia);
                if (marca == Marca::Nenhuma) {
                    // Recorded and skipped: the other titles' news still reach their receivables.
                    naoEsperadas << QStringLiteral("%1 (%2)").arg(campo(t, "NOSSO_NUMERO").asString().trimmed()).arg(ocorrencia);
                    continue;
                }
                // A title without a receivable has nothing to mark. It is passed over silently,
                // unlike an unexpected occurrence, because its row already says that it was not
                // found.
                if (campo(t, "TITULO_LOCALIZADO").asString() != QLatin1String("S") || campo(t, "ID_CBR_TITULOS").isNull())
                    continue;
                // A registration confirmed or refused carries no received value; the bank's other
                // news count only for a title it reports money for.
                const bool registro = marca == Marca::RegistroConfirmado || marca == Marca::RegistroRecusado;
                // For instance, a liquidation with 0.00 received changes nothing, while a
                // confirmed registration with 0.00 still sets REGISTRO_STATUS.
                if (!registro && !(campo(t, "VALOR_RECEBIDO").asCurrency() > Currency()))
                    continue;
                // Holds the SET part of the update. Every choice names :R, the return's number;
                // whether :D and :A are bound is decided further down from this text.
                QString colunas;
                switch (marca) {
                case Marca::LimitePrazo:
                    colunas = QStringLiteral("RETORNO_ID_CBR_RETORNO = :R, RETORNO_LIMITE_PRAZO = 'S', REGISTRO_DATA = :D, "
                                             "REGISTRO_ARQUIVO = :A, REGISTRO_HISTORICO = 'LIMITE'");
                    break;
                case Marca::RegistroConfirmado:
                    // Confirmed and refused registrations write the same columns and differ only
                    // in the status, "R" here and "E" below, so later news on one receivable
                    // replaces the earlier.
                    colunas = QStringLiteral("REGISTRO_ID_CBR_RETORNO = :R, REGISTRO_STATUS = 'R', REGISTRO_DATA = :D, REGISTRO_ARQUIVO = :A");
                    break;
                case Marca::RegistroRecusado:
                    colunas = QStringLiteral("REGISTRO_ID_CBR_RETORNO = :R, REGISTRO_STATUS = 'E', REGISTRO_DATA = :D, REGISTRO_ARQUIVO = :A");
                    break;
                case Marca::SemRegistro: colunas = QStringLiteral("RETORNO_SEM_REGISTRO = 'S', RETORNO_ID_CBR_RETORNO = :R"); break;
                case Marca::SoRetorno:
                // Nenhuma was already skipped above and does not get here; it is listed so that
                // the switch covers every value of Marca.
                case Marca::Nenhuma: colunas = QStringLiteral("RETORNO_ID_CBR_RETORNO = :R"); break;
                }
                QVariantMap p{{QStringLiteral("R"), id},
                              {QStringLiteral("C"), campo(t, "ID_CBR_TITULOS").asInteger()},
                              {QStringLiteral("E"), m_dados.idEmpresa}};
                // The date and the file name are bound together, judged by :D alone. Each text
                // above has both or neither, and a new one that used :A without :D would be left
                // with an unbound parameter.
                if (colunas.contains(QLatin1String(":D"))) {
                    const QDate d = campo(t, "DATA_OCORRENCIA").asDateTime().date();
                    // An occurrence without a date was saved as null when the file was read, and
                    // is passed on as null here.
                    p.insert(QStringLiteral("D"), d.isValid() ? QVariant(d.startOfDay()) : QVariant());
                    p.insert(QStringLiteral("A"), arquivo.left(200));
                }
                conexao.execSQL(QStringLiteral("update CRECEBER set ") + colunas + QStringLiteral(" where CODIGO = :C and FKEMPRESA = :E"), p);
            }
            // Done in the same unit as the marks and after them, so a return can only show as
            // processed when all of its marks were saved. A title with an unexpected occurrence
            // does not prevent this.
            conexao.execSQL(QStringLiteral("update CBR_RETORNO set SITUACAO = 1, DTHORA_PROCESSAMENTO = current_timestamp "
                                           "where ID_EMPRESA = :E and ID_CBR_RETORNO = :R"),
                            {{QStringLiteral("E"), m_dados.idEmpresa}, {QStringLiteral("R"), id}});
        });
    } catch (const std::exception &e) {
        throw base::Error(QStringLiteral("Erro no processamento do arquivo: \r\n\r\n") + MensagemErro(e));
    }
    // Reopens the list on the same return, so its new state shows and aberto() refuses a second
    // run.
    Reabre(QStringLiteral("ID_CBR_RETORNO"), id);
    AbreTitulos();
    // Shown only after the commit, because the unexpected occurrences did not stop the processing.
    // Each line has the slip number and, in brackets, the occurrence number that marcaDe did not
    // recognise.
    if (!naoEsperadas.isEmpty()) {
        const QString aviso = QStringLiteral("Tipo de ocorrência do título de retorno não esperada, favor chamar suporte!\r\n") +
                              naoEsperadas.join(QStringLiteral("\r\n"));
        try {
            TLog::Logar(QStringLiteral("Retorno %1: ").arg(id) + naoEsperadas.join(QStringLiteral(", ")));
        } catch (const std::exception &) {
            // The marks are committed: a log that cannot be written must not hide the warning.
        }
        ui::dialogs().warning(aviso, QStringLiteral("Aviso!"));
    }
}

// Archives an open return without writing anything to the receivables. Settlements made when the
// file was read are not undone; only the marks Processar would have written are given up.
void TfrmRETORNOmanutencao::Cancelar()
{
    if (!aberto())
        return;
    if (!ui::dialogs().question(QStringLiteral("Atenção, esta opção não processa o Arquivo, apenas marca como Arquivado. Confirma mesmo assim ?"),
                                QStringLiteral("Confirmação!")))
        return;
    // The three values are taken before the update because Reabre replaces the rows they are read
    // from.
    const qint64 id = idAtual();
    const QString pasta = campo(qryDefault, "ARQUIVO_LOCAL").asString();
    const QString nome = campo(qryDefault, "ARQUIVO_NOME").asString();
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(QStringLiteral("update CBR_RETORNO set SITUACAO = 2, DTHORA_ARQUIVAMENTO = current_timestamp "
                                                   "where ID_EMPRESA = :E and ID_CBR_RETORNO = :R"),
                                    {{QStringLiteral("E"), m_dados.idEmpresa}, {QStringLiteral("R"), id}});
        });
        // The list is refreshed before the file is moved, so if the move fails the screen already
        // shows the return as archived, which by then is committed.
        Reabre(QStringLiteral("ID_CBR_RETORNO"), id);
        AbreTitulos();
        ArquivaRetorno(pasta, nome);
    } catch (const std::exception &e) {
        throw base::Error(QStringLiteral("Erro no arquivamento do arquivo: \r\n\r\n") + MensagemErro(e));
    }
}

namespace {

// The return report, landscape: the company, the number, the dates and the file above; one line
// per title; the page number and the legend of the flags below.
const char kModeloRetorno[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="297" PaperHeight="210" Orientation="poLandscape" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
<TfrxPageHeader Name="Cabecalho" Top="0" Height="112">
<TfrxMemoView Left="0" Top="0" Width="700" Height="18" Font.Size="11" Font.Style="1" Text="[frxDBRetorno.&#34;EMPRESA&#34;]"/>
<TfrxMemoView Left="800" Top="0" Width="250" Height="14" Font.Size="7" HAlign="haRight" Text="[frxDBRetorno.&#34;AGORA&#34;]"/>
<TfrxMemoView Left="0" Top="20" Width="1000" Height="14" Font.Size="8" Text="[frxDBRetorno.&#34;NUMERO&#34;]"/>
<TfrxMemoView Left="0" Top="34" Width="1000" Height="14" Font.Size="8" Text="[frxDBRetorno.&#34;CADASTRO&#34;]"/>
<TfrxMemoView Left="0" Top="48" Width="1000" Height="14" Font.Size="8" Text="[frxDBRetorno.&#34;SITUACAO&#34;]"/>
<TfrxMemoView Left="0" Top="62" Width="1000" Height="14" Font.Size="8" Text="[frxDBRetorno.&#34;ARQUIVO&#34;]"/>
<TfrxMemoView Left="0" Top="94" Width="90" Height="14" Font.Size="7" Font.Style="1" Text="Noss.Num."/>
<TfrxMemoView Left="90" Top="94" Width="65" Height="14" Font.Size="7" Font.Style="1" HAlign="haRight" Text="Vl.Docum."/>
<TfrxMemoView Left="155" Top="94" Width="65" Height="14" Font.Size="7" Font.Style="1" HAlign="haRight" Text="Vl.Pago"/>
<TfrxMemoView Left="220" Top="94" Width="60" Height="14" Font.Size="7" Font.Style="1" HAlign="haRight" Text="Vl.Juros"/>
<TfrxMemoView Left="280" Top="94" Width="60" Height="14" Font.Size="7" Font.Style="1" HAlign="haRight" Text="Vl.Desc."/>
<TfrxMemoView Left="340" Top="94" Width="60" Height="14" Font.Size="7" Font.Style="1" HAlign="haRight" Text="Vl.Desp."/>
<TfrxMemoView Left="405" Top="94" Width="110" Height="14" Font.Size="7" Font.Style="1" Text="Ocorrência"/>
<TfrxMemoView Left="515" Top="94" Width="22" Height="14" Font.Size="7" Font.Style="1" Text="Rc."/>
<TfrxMemoView Left="537" Top="94" Width="22" Height="14" Font.Size="7" Font.Style="1" Text="Nr."/>
<TfrxMemoView Left="559" Top="94" Width="22" Height="14" Font.Size="7" Font.Style="1" Text="Jl."/>
<TfrxMemoView Left="581" Top="94" Width="22" Height="14" Font.Size="7" Font.Style="1" Text="Lt."/>
<TfrxMemoView Left="603" Top="94" Width="22" Height="14" Font.Size="7" Font.Style="1" Text="Lc."/>
<TfrxMemoView Left="627" Top="94" Width="170" Height="14" Font.Size="7" Font.Style="1" Text="Sacado"/>
<TfrxMemoView Left="797" Top="94" Width="150" Height="14" Font.Size="7" Font.Style="1" Text="Doc."/>
</TfrxPageHeader>
<TfrxMasterData Name="Itens" Top="0" Height="14" DataSetName="frxDBItens">
<TfrxMemoView Left="0" Top="0" Width="90" Height="14" Font.Size="7" Text="[frxDBItens.&#34;NOSSO_NUMERO&#34;]"/>
<TfrxMemoView Left="90" Top="0" Width="65" Height="14" Font.Size="7" HAlign="haRight" Text="[frxDBItens.&#34;VALOR_DOCUMENTO&#34;]"/>
<TfrxMemoView Left="155" Top="0" Width="65" Height="14" Font.Size="7" HAlign="haRight" Text="[frxDBItens.&#34;VALOR_PAGO&#34;]"/>
<TfrxMemoView Left="220" Top="0" Width="60" Height="14" Font.Size="7" HAlign="haRight" Text="[frxDBItens.&#34;VALOR_JUROS&#34;]"/>
<TfrxMemoView Left="280" Top="0" Width="60" Height="14" Font.Size="7" HAlign="haRight" Text="[frxDBItens.&#34;VALOR_DESCONTO&#34;]"/>
<TfrxMemoView Left="340" Top="0" Width="60" Height="14" Font.Size="7" HAlign="haRight" Text="[frxDBItens.&#34;VALOR_DESPESA&#34;]"/>
<TfrxMemoView Left="405" Top="0" Width="110" Height="14" Font.Size="7" Text="[frxDBItens.&#34;OCORRENCIA&#34;]"/>
<TfrxMemoView Left="515" Top="0" Width="22" Height="14" Font.Size="7" Text="[frxDBItens.&#34;TITULO_RECUSADO&#34;]"/>
<TfrxMemoView Left="537" Top="0" Width="22" Height="14" Font.Size="7" Text="[frxDBItens.&#34;TITULO_SEMREGISTRO&#34;]"/>
<TfrxMemoView Left="559" Top="0" Width="22" Height="14" Font.Size="7" Text="[frxDBItens.&#34;TITULO_JALIQUIDADO&#34;]"/>
<TfrxMemoView Left="581" Top="0" Width="22" Height="14" Font.Size="7" Text="[frxDBItens.&#34;TITULO_LIQUIDADO_LIMITEP&#34;]"/>
<TfrxMemoView Left="603" Top="0" Width="22" Height="14" Font.Size="7" Text="[frxDBItens.&#34;TITULO_LOCALIZADO&#34;]"/>
<TfrxMemoView Left="627" Top="0" Width="170" Height="14" Font.Size="7" Text="[frxDBItens.&#34;SACADO&#34;]"/>
<TfrxMemoView Left="797" Top="0" Width="150" Height="14" Font.Size="7" Text="[frxDBItens.&#34;DOC&#34;]"/>
</TfrxMasterData>
<TfrxPageFooter Name="Rodape" Top="0" Height="16">
<TfrxMemoView Left="0" Top="2" Width="800" Height="14" Font.Size="7" AllowExpressions="False" Text="Legenda: [Rc - Recusado], [Nr  Não Registrado], [Jl - Já Liquidado], [Lt - Liquidado por Limite de Tempo], [Lc - Localizado]"/>
<TfrxMemoView Left="850" Top="2" Width="197" Height="14" Font.Size="7" HAlign="haRight" Text="Página: [Page#]"/>
</TfrxPageFooter>
</TfrxReportPage></TfrxReport>)";

// In Qt's pattern "MM" is the month and "mm" the minutes, so their case must be kept. An invalid
// date gives an empty text.
QString dataHora(const QDateTime &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

} // namespace

// Builds the report in memory from two tables, one row for the heading and one row per title, and
// hands it over without showing it. Reading is finished before this returns, so the report does
// not depend on the queries made here.
std::unique_ptr<report::Report> TfrmRETORNOmanutencao::relatorio(qint64 id)
{
    db::Query cabecalho(m_dados.Conexao);
    cabecalho.setSql(QStringLiteral("select R.*, E.RAZAO from CBR_RETORNO R join EMPRESA E on E.CODIGO = R.ID_EMPRESA "
                                    "where R.ID_EMPRESA = :E and R.ID_CBR_RETORNO = :R"));
    cabecalho.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    cabecalho.paramByName(QStringLiteral("R")).setAsInteger(id);
    cabecalho.open();
    // Values are appended by position, so their order below must follow these names, and the names
    // must be the ones the template refers to.
    auto retorno = std::make_shared<report::Table>(QStringList{"EMPRESA", "NUMERO", "CADASTRO", "SITUACAO", "ARQUIVO", "AGORA"});
    // When the company has no return with this number the heading table stays without rows, and
    // the report is still created.
    if (!cabecalho.isEmpty()) {
        const QDateTime processamento = campo(cabecalho, "DTHORA_PROCESSAMENTO").asDateTime();
        const QDateTime arquivamento = campo(cabecalho, "DTHORA_ARQUIVAMENTO").asDateTime();
        // The processing date is looked at first, then the archiving date. With neither, the line
        // says that the file was not processed yet.
        const QString situacao = !campo(cabecalho, "DTHORA_PROCESSAMENTO").isNull()
                                     ? QStringLiteral("Data Processamento.: ") + dataHora(processamento)
                                 : !campo(cabecalho, "DTHORA_ARQUIVAMENTO").isNull()
                                     ? QStringLiteral("Data Arquivamento..: ") + dataHora(arquivamento)
                                     : QStringLiteral("Data Arquivamento..: Arquivo ainda não processado.");
        retorno->append({campo(cabecalho, "RAZAO").asString().trimmed(), QStringLiteral("Retorno Número.....: %1").arg(id),
                         QStringLiteral("Data Cadastro......: ") + dataHora(campo(cabecalho, "DTHORA_CADASTRO").asDateTime()), situacao,
                         QStringLiteral("Arquivo............: ") + campo(cabecalho, "ARQUIVO_LOCAL").asString() +
                             campo(cabecalho, "ARQUIVO_NOME").asString(),
                         dataHora(base::Clock::now())});
    }
    db::Query itens(m_dados.Conexao);
    itens.setSql(QString::fromLatin1(kTitulosDoRetorno));
    itens.paramByName(QStringLiteral("ID_EMPRESA")).setAsInteger(m_dados.idEmpresa);
    itens.paramByName(QStringLiteral("ID_CBR_RETORNO")).setAsInteger(id);
    itens.open();
    auto linhas = std::make_shared<report::Table>(QStringList{"NOSSO_NUMERO", "VALOR_DOCUMENTO", "VALOR_PAGO", "VALOR_JUROS",
                                                              "VALOR_DESCONTO", "VALOR_DESPESA", "OCORRENCIA", "TITULO_RECUSADO",
                                                              "TITULO_SEMREGISTRO", "TITULO_JALIQUIDADO", "TITULO_LIQUIDADO_LIMITEP",
                                                              "TITULO_LOCALIZADO", "SACADO", "DOC"});
    // Reads from the row itens stands on at the moment of the call, so it is only meaningful
    // inside the loop below.
    const auto dinheiro = [&](const char *c) { return base::formatMoney(campo(itens, c).asCurrency()); };
    // The occurrence is cut to 15 characters and the payer's name to 22, as their columns on the
    // page are narrow. Titles without a receivable reach this point with name and document null.
    for (itens.first(); !itens.eof(); itens.next())
        linhas->append({campo(itens, "NOSSO_NUMERO").asString(), dinheiro("VALOR_DOCUMENTO"), dinheiro("VALOR_PAGO"),
                        dinheiro("VALOR_JUROS"), dinheiro("VALOR_DESCONTO"), dinheiro("VALOR_DESPESA"),
                        campo(itens, "TIPO_OCORRENCIA_DESC").asString().left(15), campo(itens, "TITULO_RECUSADO").asString(),
                        campo(itens, "TITULO_SEMREGISTRO").asString(), campo(itens, "TITULO_JALIQUIDADO").asString(),
                        campo(itens, "TITULO_LIQUIDADO_LIMITEP").asString(), campo(itens, "TITULO_LOCALIZADO").asString(),
                        campo(itens, "RAZAO").asString().left(22), FormataCPFCNPJ(campo(itens, "CNPJ").asString())});
    std::unique_ptr<report::Report> r = report::createReport();
    r->loadFromText(QByteArray(kModeloRetorno), QStringLiteral("RelRetorno.fr3"));
    // The two dataset names are the ones written inside the template's fields and its DataSetName,
    // so a change has to be made in both places.
    r->setDataset(QStringLiteral("frxDBRetorno"), retorno);
    r->setDataset(QStringLiteral("frxDBItens"), linhas);
    return r;
}

void TfrmRETORNOmanutencao::Imprimir()
{
    // With an empty list idAtual would give 0 and the preview would be of a return that is not
    // there, so nothing is opened.
    if (temLinha())
        relatorio(idAtual())->showPreview();
}

} // namespace finance
