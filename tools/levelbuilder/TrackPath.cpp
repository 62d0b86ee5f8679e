/*
 * Turns turn and teleport times into a chain of straight legs, then answers where the cube is at a
 * given distance. make checks both lists, merges them into one list in time order, and at each
 * event closes the open leg and starts the next. Neighbouring legs share their boundary distance,
 * so the lookups, which only read the finished legs, find no gap between them.
 */
#include "tools/levelbuilder/TrackPath.h"

#include <algorithm>

TrackPath::Rect TrackPath::Rect::around(XZ c, double halfX, double halfZ) {
    return {c.x - halfX, c.z - halfZ, c.x + halfX, c.z + halfZ};
}

bool TrackPath::Rect::overlaps(const Rect& o, double margin) const {
    return minX - margin < o.maxX && o.minX < maxX + margin && minZ - margin < o.maxZ &&
           o.minZ < maxZ + margin;
}

// The margin shrinks the rectangle here, whereas in overlaps it grows it, and the edge counts as
// inside: from 0 to 10 with margin 1, x passes from 1 to 9.
bool TrackPath::Rect::contains(XZ p, double margin) const {
    return p.x >= minX + margin && p.x <= maxX - margin && p.z >= minZ + margin && p.z <= maxZ - margin;
}

std::optional<TrackPath> TrackPath::make(double speed, double musicLead, std::vector<double> turns,
                                         std::vector<Teleport> teleports, double endTime,
                                         std::string& error) {
    if (speed <= 0) {
        error = "speed must be above 0";
        return std::nullopt;
    }
    if (!std::is_sorted(turns.begin(), turns.end()) ||
        std::adjacent_find(turns.begin(), turns.end()) != turns.end()) {
        error = "turn times must rise strictly";
        return std::nullopt;
    }
    // Equal teleport times pass, unlike equal turn times; the stable sort below keeps them in list
    // order, with a leg of zero length between them.
    if (!std::is_sorted(teleports.begin(), teleports.end(),
                        [](const Teleport& a, const Teleport& b) { return a.time < b.time; })) {
        error = "teleport times must rise";
        return std::nullopt;
    }
    TrackPath p;
    p.speed_ = speed;
    p.lead_ = musicLead;

    struct Event {
        double time;
        bool turn;
        XZ offset;
    };
    std::vector<Event> events;
    for (double t : turns) events.push_back({t, true, {}});
    for (const Teleport& tp : teleports) {
        for (double t : turns)
            if (t == tp.time) {
                error = "a turn and a teleport share the time " + std::to_string(t);
                return std::nullopt;
            }
        events.push_back({tp.time, false, tp.offset});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    // With speed 10 and lead 5 the cube leaves the origin at music time -0.5, so an event at -0.5
    // or earlier is refused.
    if (!events.empty() && p.distanceAt(events.front().time) <= 0) {
        error = "the first turn or teleport comes before the cube has left its start";
        return std::nullopt;
    }
    if (!events.empty() && events.back().time >= endTime) {
        error = "a turn or teleport comes after the end of the run";
        return std::nullopt;
    }

    Leg leg;
    leg.start = {0, 0};
    leg.heading = {1, 0};
    leg.s0 = 0;
    int turnsTaken = 0;
    for (const Event& e : events) {
        const double s = p.distanceAt(e.time);
        leg.s1 = s;
        // Taken from the leg being closed, so this is the position before any jump is added.
        const XZ here = leg.at(s);
        p.legs_.push_back(leg);
        Leg next;
        next.s0 = s;
        if (e.turn) {
            ++turnsTaken;
            next.start = here;
            next.heading = turnsTaken % 2 == 0 ? XZ{1, 0} : XZ{0, 1};
            next.startKind = LegStart::Turn;
        } else {
            next.start = here + e.offset;
            next.heading = leg.heading;
            next.startKind = LegStart::Teleport;
        }
        next.turnsBefore = turnsTaken;
        leg = next;
    }
    // With no events nothing above has checked endTime, so the max stops the single leg from
    // ending before it begins.
    leg.s1 = std::max(leg.s0, p.distanceAt(endTime));
    p.legs_.push_back(leg);
    return p;
}

// Searching from the back lets the later leg win at a shared boundary. A distance below 0 falls to
// leg 0, and one past the end stays on the last leg, whose line is simply extended.
int TrackPath::legAt(double s) const {
    for (std::size_t i = legs_.size(); i-- > 0;)
        if (s >= legs_[i].s0) return int(i);
    return 0;
}

TrackPath::Point TrackPath::atDistance(double s) const {
    const int i = legAt(s);
    const Leg& l = legs_[std::size_t(i)];
    return {l.at(s), l.heading, i, s};
}
