// Updater window: one button; the progress bar and labels appear while the package downloads.
#include "core/ui/AtualizaForm.h"

#include "core/Atualiza.h"
#include "core/Dados.h"

#include "platform/dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <limits>
#include <new>

using namespace core;

namespace coreui {

AtualizaForm::AtualizaForm(TFrmAtualiza &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmAtualiza"));
    cxButton1 = new QPushButton(QStringLiteral("Baixar e Instalar Atualização"), this);
    pbDownload = new QProgressBar(this);
    Label1 = new QLabel(QStringLiteral("Baixando..."), this);
    lbStatus = new QLabel(QStringLiteral("Status"), this);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(cxButton1);
    raiz->addWidget(Label1);
    raiz->addWidget(pbDownload);
    raiz->addWidget(lbStatus);
    resize(460, 180);
    m_logica.aoMudar = [this] {
        mostra();
        QCoreApplication::processEvents(); // the bar moves while the transfer blocks
    };
    connect(cxButton1, &QPushButton::clicked, this, &AtualizaForm::cxButton1Click);
    mostra();
}

void AtualizaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    m_logica.FormShow();
}

void AtualizaForm::mostra()
{
    setWindowTitle(m_logica.Caption);
    Label1->setText(m_logica.Label1);
    lbStatus->setText(m_logica.lbStatus);
    // Hidden until a download starts; the status stays to show how it ended.
    Label1->setVisible(m_logica.progressoVisivel);
    pbDownload->setVisible(m_logica.progressoVisivel);
    lbStatus->setVisible(m_logica.progressoVisivel || m_logica.lbStatus != QStringLiteral("Status"));
    // The bar counts kilobytes so that large packages fit its int range.
    pbDownload->setMaximum(int(std::min<qint64>(m_logica.pbMaximo / 1024, std::numeric_limits<int>::max())));
    pbDownload->setValue(int(std::min<qint64>(m_logica.pbPosicao / 1024, std::numeric_limits<int>::max())));
    cxButton1->setEnabled(m_logica.cxButton1Enabled);
}

void AtualizaForm::cxButton1Click()
{
    // Nothing may leave a Qt slot: a failure of any kind ends here with a message.
    try {
        m_logica.cxButton1Click();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    } catch (const std::bad_alloc &) {
        ui::dialogs().error(QStringLiteral("Memória insuficiente para concluir a atualização."));
    } catch (const std::exception &e) {
        ui::dialogs().error(QStringLiteral("A atualização falhou: ") + QString::fromLocal8Bit(e.what()));
    }
}

void AtualizaForm::executa(TDados &dados, ui::Telas &telas)
{
    TFrmAtualiza logica(dados);
    logica.FormCreate();
    AtualizaForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace coreui
