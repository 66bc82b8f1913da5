// User passwords at login and approvals: length rule, old forms, pause after failures, log.
#include "core/SenhaUsuario.h"

#include "core/Dados.h"
#include "platform/security/PasswordHash.h"

#include "platform/base/Clock.h"
#include "platform/db/UnitOfWork.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Wrong passwords allowed before the pauses start, the first pause, the longest one, and how
// long a wrong password is remembered.
constexpr int kTentativasLivres = 3;
// Doubled for each failure past the free ones: with 3 failures the wait is 5 seconds, with 4 it is
// 10, with 5 it is 20, until kEsperaMaxima cuts the growth at the ninth (320 becomes 300).
constexpr int kPrimeiraEspera = 5;
constexpr int kEsperaMaxima = 300;
constexpr int kMemoriaMinutos = 15;

// Overwrites the older stored form with a hash of the text just typed, so it may run only after
// that text has matched. The next check then takes the hash branch of confereSenhaUsuario, which
// returns before ECAIXA is read.
void converteSenha(TDados &dados, int codigo, const QString &senha)
{
    db::unitOfWork(dados.Conexao, [&] {
        dados.Conexao.execSQL(QStringLiteral("update USUARIOS set SENHA=:S, ECAIXA='C' where CODIGO=:C"),
                              {{QStringLiteral("S"), security::hashPassword(senha)}, {QStringLiteral("C"), codigo}});
    });
}

} // namespace

// Trimming serves only the emptiness test: a password of blanks is refused, but blanks around
// other characters count towards the length, so " abc " measures 5.
QString confereNovaSenha(const QString &senha)
{
    if (senha.trimmed().isEmpty())
        return QStringLiteral("Digite a senha!");
    if (senha.size() > kTamanhoMaximoSenha)
        return QStringLiteral("A senha deve ter no máximo %1 caracteres!").arg(kTamanhoMaximoSenha);
    return {};
}

// Tries the stored forms in a fixed order: hash, scrambled, plain. The comparison is exact in
// letter case, so a caller whose edit works in upper case must convert the text first. An unknown
// user gives false, just like a wrong password.
bool confereSenhaUsuario(TDados &dados, int codigo, const QString &digitada)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("select SENHA, ECAIXA from USUARIOS where CODIGO=:C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(codigo);
    q.open();
    if (q.isEmpty())
        return false;
    const QString armazenada = q.fieldByName(QStringLiteral("SENHA")).asString();
    if (security::isPasswordHash(armazenada))
        return security::checkPassword(digitada, armazenada);
    // A form an older program wrote after this one converted the table: compare as that
    // program did, then keep only the hash.
    const bool embaralhada = q.fieldByName(QStringLiteral("ECAIXA")).asString() == QLatin1String("C")
                             && TDados::EhTextoCrypt(armazenada);
    // The typed text is scrambled and compared with the column; the stored value itself is not
    // unscrambled here.
    const bool confere = embaralhada ? TDados::Crypt(QStringLiteral("C"), digitada) == armazenada : digitada == armazenada;
    if (confere)
        converteSenha(dados, codigo, digitada);
    return confere;
}

// Counts the failures logged after the user's latest success and within the last kMemoriaMinutos,
// then measures the pause from the newest of them. "After" is decided by CODIGO, so the log's
// numbers must keep growing. A login, an approval or a password change therefore resets the count.
int segundosDeEspera(TDados &dados, int codigo)
{
    const QDateTime agora = base::Clock::now();
    db::Query q(dados.Conexao);
    q.setSql(QStringList{
        QStringLiteral("select count(*) QTD, max(l.DATA + l.HORA) ULTIMA from LOG_MASTER l"),
        QStringLiteral("where l.FK_USUARIO=:U and l.OPERACAO=:FALHA and (l.DATA + l.HORA) >= :LIMITE"),
        QStringLiteral("and l.CODIGO > (select coalesce(max(s.CODIGO), 0) from LOG_MASTER s"),
        QStringLiteral("  where s.FK_USUARIO=:U2 and s.OPERACAO in (:LOGIN, :LIBERACAO, :TROCA))")});
    q.paramByName(QStringLiteral("U")).setAsInteger(codigo);
    q.paramByName(QStringLiteral("U2")).setAsInteger(codigo);
    q.paramByName(QStringLiteral("FALHA")).setAsString(kOperacaoSenhaIncorreta);
    q.paramByName(QStringLiteral("LIMITE")).setAsDateTime(agora.addSecs(-60 * kMemoriaMinutos));
    q.paramByName(QStringLiteral("LOGIN")).setAsString(kOperacaoLogin);
    q.paramByName(QStringLiteral("LIBERACAO")).setAsString(kOperacaoLiberacao);
    q.paramByName(QStringLiteral("TROCA")).setAsString(kOperacaoTrocaSenha);
    q.open();
    const int falhas = q.fieldByName(QStringLiteral("QTD")).asInteger();
    // Also covers a count of zero, where ULTIMA is null and must not be used.
    if (falhas < kTentativasLivres)
        return 0;
    // The shift is held at 16 so that a long run of failures cannot overflow the int: 5 << 16 is
    // 327680, which the minimum then turns into 300.
    const int espera = std::min(kEsperaMaxima, kPrimeiraEspera << std::min(falhas - kTentativasLivres, 16));
    const qint64 passados = q.fieldByName(QStringLiteral("ULTIMA")).asDateTime().msecsTo(agora);
    const qint64 faltam = qint64(espera) * 1000 - passados;
    // Rounded up, so 4001 ms left is reported as 5 seconds and a last fraction still counts as 1
    // instead of allowing the try early.
    return faltam > 0 ? int((faltam + 999) / 1000) : 0;
}

QString mensagemDeEspera(int segundos)
{
    return QStringLiteral("Senha incorreta repetidas vezes. Aguarde %1 segundo(s) e tente novamente.").arg(segundos);
}

// Writes the entry and its optional detail in one transaction, so an exception in either insert
// skips the commit. Operation names must stay within 30 characters: they are cut to that here,
// while segundosDeEspera looks for the whole text.
void registraLog(TDados &dados, int usuario, const QString &tela, const QString &operacao, const QString &descricao,
                 const QString &registro, const QString &detalhe)
{
    // Read once for both columns: two readings around midnight could pair one day's date with the
    // next day's time, and segundosDeEspera adds the two together.
    const QDateTime agora = base::Clock::now();
    db::Transaction t(dados.Conexao);
    // The number given to the master row is kept because the detail row refers to it.
    const int chave = dados.InsereNumerado(QStringLiteral("LOG_MASTER"), QStringLiteral("CODIGO"), [&](int codigo) {
        dados.Conexao.execSQL(
            QStringLiteral("insert into LOG_MASTER (CODIGO, DATA, HORA, FK_USUARIO, TELA, OPERACAO, FK_EMPRESA, DESCRICAO, "
                           "REGISTRO) values (:C, :D, :H, :U, :T, :O, :E, :DS, :R)"),
            {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), agora.date()}, {QStringLiteral("H"), agora.time()},
             {QStringLiteral("U"), usuario}, {QStringLiteral("T"), tela.left(30)}, {QStringLiteral("O"), operacao.left(30)},
             {QStringLiteral("E"), dados.idEmpresa}, {QStringLiteral("DS"), descricao.left(100)},
             {QStringLiteral("R"), registro.left(100)}});
    });
    if (!detalhe.isEmpty()) {
        dados.InsereNumerado(QStringLiteral("LOG_DETALHE"), QStringLiteral("CODIGO"), [&](int codigo) {
            dados.Conexao.execSQL(QStringLiteral("insert into LOG_DETALHE (CODIGO, LOG_MASTER, HISTORICO) values (:C, :M, :H)"),
                                  {{QStringLiteral("C"), codigo}, {QStringLiteral("M"), chave}, {QStringLiteral("H"), detalhe}});
        });
    }
    t.commit();
}

// Feeds the count in segundosDeEspera, so a caller that skips it after a failed check leaves the
// pauses without effect.
void registraSenhaIncorreta(TDados &dados, int codigo, const QString &tela)
{
    registraLog(dados, codigo, tela, kOperacaoSenhaIncorreta, QStringLiteral("Senha incorreta"));
}

} // namespace core
