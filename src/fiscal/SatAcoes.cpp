// The SAT screen's device actions: send one or all, cancel the last sale, reprint, the report.
#include "fiscal/Sat.h"

#include "fiscal/DMSat.h"
#include "fiscal/PreencheCFe.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace fiscal {

using core::campo;
using namespace Qt::StringLiterals;

namespace {

// Shared by Enviar and EnviarTodos, so that a refused row gives the same warning on either path.
const QString kSoGravados = u"Só é possivel enviar os documentos gravados ou em contingência!"_s;

// Compares the letter exactly, so callers trim the column first: "G" and "O" pass, while "T", "C"
// or a blank does not.
bool enviavel(const QString &situacao)
{
    return situacao == SituacaoNFCe::OffLine || situacao == SituacaoNFCe::Gravado;
}

// The code is filled in before the message, so a percent sign followed by a digit in the device's
// text is not taken for a placeholder.
QString respostaDoSat(const devices::SatResposta &r)
{
    return u"%1 - %2"_s.arg(r.codigoDeErro).arg(r.mensagemRetorno);
}

} // namespace

void TfrmSat::verificaSat()
{
    // The device answers "8000" while in operation; any other answer is shown as it came.
    if (!m_sat.DAZuSAT1.ConsultarSAT().contains(u"8000"_s))
        throw base::Error(m_sat.DAZuSAT1.ConsultarSAT());
}

// Issues the current row of qrySat and stores the result. It returns false only when PreencheCFe
// declines, true once the receipt is stored, and throws on a failure, so callers must position
// qrySat and configure the device first.
bool TfrmSat::transmite()
{
    if (HabilitaEnvio)
        HabilitaEnvio(false);
    // Runs on every way out, including the early return and the throws below; otherwise one failed
    // send would leave sending disabled.
    struct Reabilita {
        const std::function<void(bool)> &f;
        ~Reabilita()
        {
            if (f)
                f(true);
        }
    } reabilita{HabilitaEnvio};

    const int codigo = CodigoAtual();
    ReciboSat recibo;
    recibo.fkVenda = int(campo(qrySat, "FK_VENDA").asInteger());
    recibo.idCliente = int(campo(qrySat, "ID_CLIENTE").asInteger());
    recibo.cpfNota = campo(qrySat, "CPF_NOTA").asString();
    recibo.total = campo(qrySat, "TOTAL").asCurrency();
    recibo.dinheiro = campo(qrySat, "DINHEIRO").asCurrency();
    if (!PreencheCFe(m_dados, m_sat, recibo))
        return false;

    docfiscal::TCFe &cfe = m_sat.CFeSAT.CFe;
    try {
        m_sat.CFeSAT.EnviarDadosVenda();
    } catch (const base::Error &e) {
        throw base::Error(u"Ocorreu o seguinte erro ao tentar enviar o CF-e:\r\n"_s + e.message() + u"\r\n\r\n"_s +
                          respostaDoSat(m_sat.DAZuSAT1.Resposta()));
    }
    // A call that returned without throwing is not yet an acceptance: only return code 6000 lets
    // the row be stored.
    if (m_sat.DAZuSAT1.Resposta().codigoDeRetorno != 6000)
        throw base::Error(respostaDoSat(m_sat.DAZuSAT1.Resposta()));
    // The device has issued it: the row holds the CF-e, in one transaction, before anything else
    // can fail.
    db::unitOfWork(m_dados.Conexao, [&] { GravaCFeAceito(m_dados.Conexao, codigo, cfe); });
    return true;
}

void TfrmSat::Enviar()
{
    if (!podeEditar)
        return;
    if (CodigoAtual() == 0 || !enviavel(campoAtual("SITUACAO").trimmed())) {
        ui::dialogs().warning(kSoGravados);
        return;
    }
    const int codigo = CodigoAtual();
    try {
        m_sat.ConfiguraSAT();
        verificaSat();
        transmite();
    } catch (const base::Error &e) {
        ui::dialogs().warning(e.message());
    }
    // The list is read again after success and failure alike, and the row is then found by the
    // code kept from before.
    localiza();
    qrySat.locate(u"CODIGO"_s, codigo);
}

void TfrmSat::EnviarTodos()
{
    if (!podeEditar)
        return;
    try {
        m_sat.ConfiguraSAT();
        // The selected row is tested before the batch starts; the others are tested one by one in
        // the loop.
        if (CodigoAtual() == 0 || !enviavel(campoAtual("SITUACAO").trimmed())) {
            ui::dialogs().warning(kSoGravados);
            return;
        }
        // The codes first: each acceptance is stored at once, and the list is read again after.
        QList<int> codigos;
        for (qrySat.first(); !qrySat.eof(); qrySat.next())
            codigos << CodigoAtual();
        for (int codigo : std::as_const(codigos)) {
            // transmite reads the current row, so each code must be located first. A row that is
            // gone or no longer sendable is skipped, while a false from transmite ends the batch;
            // receipts already accepted stay stored.
            if (!qrySat.locate(u"CODIGO"_s, codigo) || !enviavel(campoAtual("SITUACAO").trimmed()))
                continue;
            verificaSat();
            if (!transmite())
                break;
        }
    } catch (const base::Error &e) {
        ui::dialogs().warning(e.message());
    }
    localiza();
}

void TfrmSat::Cancelar()
{
    if (!podeEditar)
        return;
    if (CodigoAtual() == 0 || campoAtual("SITUACAO").trimmed() != SituacaoNFCe::Transmitido) {
        ui::dialogs().warning(u"Não é possível efetuar o cancelamento deste cupom eletrônico"_s);
        return;
    }
    if (!ui::dialogs().question(u"Confirmar o cancelamento do documento fiscal?"_s, u"Confirmação"_s))
        return;
    if (!m_dados.eSupervisor) {
        // Cleared before asking, so an approval given for an earlier action does not count here.
        // With no aprovaSupervisor callback it stays false and the cancellation stops.
        m_dados.vAutorizar = false;
        if (aprovaSupervisor)
            aprovaSupervisor();
        if (!m_dados.vAutorizar)
            return;
    }
    const int codigo = CodigoAtual();
    try {
        m_sat.ConfiguraSAT();
        verificaSat();
        docfiscal::TCFe &cfe = m_sat.CFeSAT.CFe;
        cfe.Clear();
        // The sale's stored XML is loaded back into the shared CFe, which the cancellation receipt
        // printed below also reads.
        cfe.SetXMLString(campoAtual("XML").toUtf8());
        m_sat.CFeSAT.CancelarUltimaVenda();
        if (m_sat.DAZuSAT1.Resposta().codigoDeRetorno != 7000)
            throw base::Error(respostaDoSat(m_sat.DAZuSAT1.Resposta()));
    } catch (const base::Error &e) {
        ui::dialogs().warning(e.message());
        // Leaving here keeps the row as transmitted, since the update below is reached only after
        // return code 7000.
        return;
    }
    // The device has cancelled it: stored first, so that a printer that fails cannot leave the
    // row transmitted with its cancellation lost.
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(u"update NFCE_MASTER set SITUACAO = 'C', FLAG = 'N', XML_CANCELAMENTO = :X where CODIGO = :C"_s,
                                {{u"X"_s, QString::fromUtf8(m_sat.CFeSAT.CFeCanc.XMLOriginal)}, {u"C"_s, codigo}});
    });
    try {
        m_sat.Extrato->ImprimirExtratoCancelamento(m_sat.CFeSAT.CFe, m_sat.CFeSAT.CFeCanc);
    } catch (const base::Error &e) {
        ui::dialogs().error(u"O cancelamento foi gravado, mas o extrato não pôde ser impresso:\r\n"_s + e.message());
    }
    ui::dialogs().information(u"Cancelamento realizado com sucesso!"_s);
    localiza();
}

void TfrmSat::Imprimir()
{
    if (CodigoAtual() == 0)
        return;
    if (!ui::dialogs().question(u"Confirmar reimpressão do comprovante?"_s, u"Confirmação"_s))
        return;
    try {
        m_sat.ConfiguraSAT();
        docfiscal::TCFe &cfe = m_sat.CFeSAT.CFe;
        cfe.Clear();
        cfe.SetXMLString(campoAtual("XML").toUtf8());
        // A cancelled sale prints from two documents, so its cancellation XML is loaded as well;
        // for other statuses the sale's XML is enough.
        if (campoAtual("SITUACAO").trimmed() != SituacaoNFCe::Cancelado) {
            m_sat.ImprimirExtrato();
        } else {
            m_sat.CFeSAT.CFeCanc.SetXMLString(campoAtual("XML_CANCELAMENTO").toUtf8());
            m_sat.Extrato->ImprimirExtratoCancelamento(cfe, m_sat.CFeSAT.CFeCanc);
        }
    } catch (const base::Error &e) {
        ui::dialogs().warning(e.message());
    }
}

} // namespace fiscal
