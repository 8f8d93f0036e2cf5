#pragma once

#include "Vantry/Shell/Person.h"

#include <QWidget>

class QLabel;

// One credited person: the role, right-aligned in a fixed column, then the name, linked to the
// person's page when there is one.
class CreditView : public QWidget {
    Q_OBJECT
public:
    explicit CreditView(Person person, QWidget *parent = nullptr);

    const Person &person() const { return m_person; }
    QLabel *roleLabel() const { return m_role; }
    QLabel *nameLabel() const { return m_name; }

private:
    Person m_person;
    QLabel *m_role;
    QLabel *m_name;
};
