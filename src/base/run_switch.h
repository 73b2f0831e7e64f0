// A switch that the user flips during a run and that open windows follow.
#pragma once

#include <QObject>

namespace kelmgz {

class RunSwitch : public QObject {
    Q_OBJECT

public:
    explicit RunSwitch(bool on = false)
        : m_on(on)
    {
    }

    bool isOn() const { return m_on; }
    void toggle() { set(!m_on); }
    void set(bool on)
    {
        if (std::exchange(m_on, on) != on)
            emit changed(on);
    }

signals:
    void changed(bool on);

private:
    bool m_on;
};

} // namespace kelmgz
