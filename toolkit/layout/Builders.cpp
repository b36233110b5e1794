/*
 * Each builder fills in only the fields its node kind uses and leaves the rest at Node's defaults.
 */
#include "toolkit/layout/Builders.h"

namespace tw::layout
{

Node section (const juce::String& id, const juce::String& title,
              std::vector<Group> groups, const juce::String& view)
{
    Node node;
    node.kind = Node::sectionKind;
    node.id = id;
    node.title = title;
    node.view = view;
    node.groups = std::move (groups);
    return node;
}

static Node container (int kind, std::initializer_list<Node> children)
{
    Node node;
    node.kind = kind;
    // An initializer_list's elements are const, so each child node is copied into the vector
    // rather than moved.
    node.children = children;
    return node;
}

Node row (std::initializer_list<Node> children)
{
    return container (Node::rowKind, children);
}

Node column (std::initializer_list<Node> children)
{
    return container (Node::columnKind, children);
}

} // namespace tw::layout
