// TfrmStatus: the small tool window that shows what the NF-e component is doing while a service
// call blocks the program.
#pragma once

#include "fiscal/DmNFe.h"

#include <QLabel>
#include <QWidget>

namespace fiscalui {

class TfrmStatus : public QWidget, public fiscal::JanelaStatus {
public:
    // Centred on `principal` (the main window) when given.
    explicit TfrmStatus(QWidget *principal = nullptr);

    void Mostrar(const QString &texto) override;
    void Ocultar() override { hide(); }
    QString Texto() const { return lblstatus->text(); }

    QLabel *lblstatus;

private:
    QWidget *m_principal;
};

} // namespace fiscalui
