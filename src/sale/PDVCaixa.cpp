// The sale screen's cash-register keys: F2 closes the register through its summary, F8 views
// the summary, F9 and F10 draw and supply cash, Ctrl+T runs the TEF administration; the
// background picture and the inactivity lock that only an operator's login releases.
#include "sale/PDV.h"

#include "core/Dados.h"
#include "fiscal/DmNFe.h"

#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/InputIdle.h"
#include "platform/db/UnitOfWork.h"

#include <QFileInfo>

namespace sale {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// Runs one of the cash windows: its error reaches the operator and the screen stays.
void janela(const std::function<void()> &abre)
{
    try {
        abre();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}
} // namespace

void TFrmPDV::ligaCaixa()
{
    teclas.insert(s("F2"), [this] { btnCaixaClick(); });
    teclas.insert(s("F8"), [this] { btnResumoClick(); });
    teclas.insert(s("F9"), [this] { btnSangriaClick(); });
    teclas.insert(s("F10"), [this] { BtnSuprimentoClick(); });
    teclas.insert(s("Ctrl+T"), [this] { btnTefClick(); });
    // Ctrl+R (the key sets the cash-register mode around it): the receivables list; the sale waits.
    teclas.insert(s("Ctrl+R"), [this] {
        janela([this] {
            if (janelasDaVenda().contasReceber)
                janelasDaVenda().contasReceber(m_dados);
        });
    });
    // Ctrl+A: the NFC-e receipt printer set up and its drawer opened, by the fiscal print service.
    teclas.insert(s("Ctrl+A"), [] {
        if (!fiscal::dmNFe)
            throw base::Error(s("A impressora de NFC-e não está disponível."));
        fiscal::dmNFe->AbreGaveta();
    });
}

PassagemResumo TFrmPDV::passagemResumo(bool somenteVer)
{
    PassagemResumo p;
    p.Caption = s("Resumo Caixa - Usuário:") + m_dados.vUsuario;
    p.FUsuario = m_dados.idUsuario;
    p.FLote = m_dados.Lote;
    p.Tag = 1;
    p.VwResumo = somenteVer;
    return p;
}

void TFrmPDV::mostraResumo(PassagemResumo &p)
{
    janela([&] {
        if (resumoCaixa)
            resumoCaixa(p);
        else if (janelasDaVenda().resumoCaixa)
            janelasDaVenda().resumoCaixa(m_dados, p);
    });
}

void TFrmPDV::btnCaixaClick()
{
    if (btnCaixaTag == 1) {
        AbrirCaixa();
        if (retomaVenda)
            retomaVenda();
        notifica();
        return;
    }
    FecharCaixaPDV();
}

void TFrmPDV::FecharCaixaPDV()
{
    if (!ui::dialogs().question(s("Tem certeza de que deseja Fechar Caixa?"), s("Confirmação")))
        return;
    m_dados.vPodeFecharCaixa = false;
    PassagemResumo p = passagemResumo(false);
    mostraResumo(p);
    if (!m_dados.vPodeFecharCaixa)
        return; // the summary was left without finishing: the register stays open
    try {
        const int venda = BuscaVendaAberta();
        AbreVenda(venda, m_dados.FTIpoPDV);
        // The register closes with its open sale's postings undone, all or nothing: a failure
        // leaves the register open and the sale's money rows as they were.
        QStringList remessas;
        db::unitOfWork(m_dados.Conexao, [&] {
            if (venda > 0)
                remessas = m_dados.EstornaFinanceiro(venda);
            m_dados.Conexao.execSQL(s("update CONTAS set ID_USUARIO = null, DATA_ABERTURA = null, SITUACAO = 'F', LOTE = 0 "
                                      "where CODIGO = :C"),
                                    {{s("C"), m_dados.idCaixa}});
            if (venda > 0)
                m_dados.Conexao.execSQL(s("delete from CONTAS_MOVIMENTO where FKVENDA = :V"), {{s("V"), venda}});
        });
        core::TDados::ApagaArquivosRemessa(remessas);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        notifica();
        return;
    }
    CaixaAberto = false;
    timerInatividade = false;
    fechar = true; // the open sale stays 'X' for the register's next opening
    notifica();
}

void TFrmPDV::btnResumoClick()
{
    if (!visivel.value(s("btnResumo")))
        return;
    PassagemResumo p = passagemResumo(true);
    mostraResumo(p);
}

void TFrmPDV::btnSangriaClick()
{
    // Whatever the screen holds pending is stored before money is counted out.
    if (m_dados.Conexao.inTransaction())
        m_dados.Conexao.commit();
    movimentaCaixa("btnSangria", s("1"), s("SANGRIA"));
}

void TFrmPDV::BtnSuprimentoClick()
{
    movimentaCaixa("BtnSuprimento", s("2"), s("SUPRIMENTO"));
}

void TFrmPDV::movimentaCaixa(const char *label, const QString &vTipo, const QString &acao)
{
    if (!visivel.value(s(label)))
        return;
    if (campoEmpresa("EXCLUI_PDV") == QLatin1String("S") && !autoriza(acao))
        return; // a refused approval ends here
    janela([&] {
        if (suprimentoSangria)
            suprimentoSangria(vTipo);
        else if (janelasDaVenda().suprimento_Sangria)
            janelasDaVenda().suprimento_Sangria(m_dados, vTipo);
    });
}

void TFrmPDV::btnTefClick()
{
    if (!visivel.value(s("btnTef")))
        return;
    janela([&] {
        if (administrativoTEF)
            administrativoTEF();
        else if (janelasDaVenda().administrativoTEF)
            janelasDaVenda().administrativoTEF(m_dados);
    });
}

void TFrmPDV::btnFecharClick()
{
    if (campoEmpresa("PEDIR_LOGIN_OPERADOR") == QLatin1String("S"))
        m_dados.vPDVFechado = true;
}

int TFrmPDV::TempoOcioso()
{
    return tempoOcioso ? tempoOcioso() : os::InputIdle::instance().secondsSinceLastInput();
}

void TFrmPDV::TimerInatividadeTimer()
{
    const int ocioso = TempoOcioso();
    lblOcioso = QStringLiteral("Tempo inativo :  %1 segundos").arg(ocioso);
    // No minutes (or none above zero) is no lock: it would lock at every tick.
    const int minutos = campoEmpresa("MINUTOS_INATIVIDADE_PDV").trimmed().toInt();
    if (campoEmpresa("BLOQUEIO_INATIVIDADE") == QLatin1String("S") && minutos > 0 && ocioso >= minutos * 60) {
        // Stopped while the dialog is open, so that no second lock stacks on it.
        timerInatividade = false;
        notifica();
        ui::dialogs().information(s("PDV bloqueado por inatividade. Informe login e senha do operador para liberar"));
        const bool liberado = loginOperador && loginOperador();
        if (!liberado && m_dados.vFechaPrograma) {
            fechar = true; // leaving the operator dialog at the lock ends the program
            notifica();
            return;
        }
    }
    timerInatividade = CaixaAberto;
    notifica();
}

QString TFrmPDV::filtroFundo()
{
    return s("Imagens (*.png *.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.tif *.tiff)");
}

void TFrmPDV::ImgFundoDblClick()
{
    const QString arquivo = ui::dialogs().openFile(s("Imagem de fundo"), filtroFundo());
    if (arquivo.isEmpty())
        return;
    try {
        if (arquivo.size() > 200)
            throw base::Error(s("O caminho da imagem passa de 200 caracteres: escolha uma imagem em outra pasta."));
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(s("update CONFIG set TELA_FUNDO = :F"), {{s("F"), arquivo}});
        });
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return;
    }
    CarregaFundo();
    notifica();
}

void TFrmPDV::CarregaFundo()
{
    db::Query q(m_dados.Conexao);
    q.setSql(s("select first 1 TELA_FUNDO from CONFIG"));
    q.open();
    const QString arquivo = q.isEmpty() ? QString() : q.field(0).asString();
    fundo = !arquivo.isEmpty() && QFileInfo::exists(arquivo) ? arquivo : QString();
}

} // namespace sale
