// The WhatsApp outbox: one MENSAGEM_ZAP row per message, delivered by the outside sender.
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"

namespace core {

namespace {

// The outbox keeps Windows-1252 text for the sender: characters without a form there (emoji,
// other scripts) become '?' instead of making the insert fail.
QString paraOutbox(const QString &texto)
{
    return base::fromWindows1252(base::toWindows1252(texto, '?'));
}

// A text that must arrive whole (the message, the attachment's path) and does not fit its
// column is refused; nothing is queued.
QString inteiro(const QString &texto, int largura, const QString &nome)
{
    if (texto.size() > largura)
        throw base::Error(QStringLiteral("%1 do WhatsApp tem %2 caracteres; o limite é %3.").arg(nome).arg(texto.size()).arg(largura));
    return paraOutbox(texto);
}

} // namespace

void TDados::InsereMensagemZap(const QString &anexo, const QString &fone, const QString &Mensagem,
                               const QString &MensagemPadrao, const QString &Pessoa, const QString &Empresa,
                               const QString &Origem)
{
    // A Brazilian number: two digits of area code, then eight or nine; digits beyond ten after
    // the area code are dropped. Without area code and number there is nobody to send to.
    const QString digitos = base::onlyDigits(fone);
    if (digitos.size() < 10)
        throw base::Error(QStringLiteral("Telefone \"%1\" inválido para o WhatsApp: informe o DDD e o número.").arg(fone));
    const QString endereco = QStringLiteral("55") + digitos.left(2) + digitos.mid(2, 10) + QStringLiteral("@c.us");
    const QVariantMap valores{
        {"DATA", base::Clock::today()},
        {"HORA", base::Clock::now().time()},
        {"ANEXO", inteiro(anexo, 300, QStringLiteral("O caminho do anexo"))},
        {"MENSAGEM", inteiro(Mensagem, 300, QStringLiteral("A mensagem"))},
        {"STATUS", QStringLiteral("PENDENTES")},
        {"FONE", endereco},
        {"MENSAGEM_PADRAO", paraOutbox(MensagemPadrao)},
        // Names only label the message: a longer one is cut to its column.
        {"NOME", paraOutbox(Pessoa.left(50))},
        {"EMPRESA", paraOutbox(Empresa.left(50))},
        {"ORIGEM", paraOutbox(Origem.left(20))},
    };
    db::unitOfWork(Conexao, [&] {
        InsereNumerado(QStringLiteral("MENSAGEM_ZAP"), QStringLiteral("CODIGO"), [&](int chave) {
            QVariantMap linha = valores;
            linha.insert(QStringLiteral("CODIGO"), chave);
            Conexao.execSQL(QStringLiteral("insert into MENSAGEM_ZAP (CODIGO, DATA, HORA, ANEXO, MENSAGEM, STATUS, FONE, "
                                           "MENSAGEM_PADRAO, NOME, EMPRESA, ORIGEM) values (:CODIGO, :DATA, :HORA, :ANEXO, "
                                           ":MENSAGEM, :STATUS, :FONE, :MENSAGEM_PADRAO, :NOME, :EMPRESA, :ORIGEM)"),
                            linha);
        });
    });
}

} // namespace core
